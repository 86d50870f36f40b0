/*
 * Recomputes a folder's figures from the raw values and compares them with what the two readers
 * return. The caller passes the values the folder was built from, with the datasets in the
 * evidence file's order, as they are matched by index. Which datasets support a pair is taken from
 * the evidence file and not worked out again, so a wrong supported flag shows only through the
 * matrices.
 */
#pragma once

// Checks a built data folder against a plain two-pass computation per dataset: each pair's
// correlation and molecules in the evidence file, the minimum, mean and maximum over the
// datasets that support it in the matrices, and each descriptor's values and range.

#include "data/data_folder_loader.h"
#include "data/evidence_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace tessaly {

// One dataset: each descriptor's values by symbol, NaN where missing.
using PlainDataset = std::map<std::string, std::vector<double>>;

struct PlainPair {
    // Stays NaN when no correlation can be given, which is distinct from a correlation of 0.
    double r = std::nan("");
    std::uint32_t molecules = 0;
};

// Pearson's r over the rows where both are present, by means then centred sums.
inline PlainPair PlainCorrelation(const std::vector<double>& x, const std::vector<double>& y) {
    double sx = 0, sy = 0;
    PlainPair pair;
    // Rows are matched by position up to x.size(), so y must be at least as long as x.
    for (std::size_t k = 0; k < x.size(); ++k)
        if (!std::isnan(x[k]) && !std::isnan(y[k])) {
            sx += x[k];
            sy += y[k];
            ++pair.molecules;
        }
    // Without a shared row these become 0 / 0, which is NaN, but the second loop then adds nothing
    // and the check on molecules keeps r undefined.
    const double n = pair.molecules, mx = sx / n, my = sy / n;
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t k = 0; k < x.size(); ++k)
        if (!std::isnan(x[k]) && !std::isnan(y[k])) {
            xy += (x[k] - mx) * (y[k] - my);
            xx += (x[k] - mx) * (x[k] - mx);
            yy += (y[k] - my) * (y[k] - my);
        }
    // xx + mx * mx * n is the plain sum of squares, so the limit scales with the values. For 1, 2,
    // 3 it compares 2 with 14e-12. A constant column leaves only rounding noise, and all zeros
    // fail because 0 > 0 is false.
    if (pair.molecules >= 3 && xx > 1e-12 * (xx + mx * mx * n) && yy > 1e-12 * (yy + my * my * n))
        pair.r = xy / std::sqrt(xx * yy);
    return pair;
}

inline void ExpectFolderMatchesPlainComputation(const std::string& folder,
                                                const std::vector<PlainDataset>& datasets) {
    const DataFolder data = ReadDataFolder(folder, MatrixKind::Minimum, MatrixSet::All);
    const EvidenceFile evidence(folder);
    ASSERT_EQ(evidence.Datasets().size(), datasets.size());
    ASSERT_EQ(evidence.Descriptors(), data.descriptors.size());
    const auto q = static_cast<std::int32_t>(data.descriptors.size());
    for (std::int32_t i = 0; i < q; ++i) {
        const std::vector<DescriptorInDataset> described = evidence.Descriptor(std::size_t(i));
        for (std::size_t d = 0; d < datasets.size(); ++d) {
            // at() throws for an unknown symbol, so each dataset needs an entry for every
            // descriptor, if only one full of NaN.
            const std::vector<double>& x = datasets[d].at(data.At(i).symbol);
            std::vector<double> present;
            std::copy_if(x.begin(), x.end(), std::back_inserter(present),
                         [](double v) { return !std::isnan(v); });
            EXPECT_EQ(described[d].values, present.size()) << data.At(i).symbol;
            if (!present.empty()) {
                EXPECT_EQ(described[d].minimum, *std::min_element(present.begin(), present.end()));
                EXPECT_EQ(described[d].maximum, *std::max_element(present.begin(), present.end()));
            }
        }
        // Takes each pair once, below the diagonal.
        for (std::int32_t j = 0; j < i; ++j) {
            const std::vector<PairInDataset> pair = evidence.Pair(std::size_t(i), std::size_t(j));
            double low = 0, high = 0, sum = 0;
            int supported = 0;
            for (std::size_t d = 0; d < datasets.size(); ++d) {
                const PlainPair plain = PlainCorrelation(datasets[d].at(data.At(i).symbol),
                                                         datasets[d].at(data.At(j).symbol));
                const std::string what = data.At(i).symbol + " with " + data.At(j).symbol + " in " +
                                         evidence.Datasets()[d];
                ASSERT_EQ(pair[d].molecules, plain.molecules) << what;
                // Both must agree on being undefined before the values are compared, since a
                // comparison with NaN would fail even where both are NaN.
                ASSERT_EQ(std::isnan(pair[d].r), std::isnan(plain.r)) << what;
                if (!std::isnan(plain.r)) {
                    ASSERT_NEAR(pair[d].r, plain.r, 1e-4) << what;
                }
                if (!pair[d].supported)
                    continue;
                // The first supporting dataset sets both ends. Starting from 0 would be wrong: for
                // 0.4 and 0.9 the minimum would stay 0 instead of 0.4. With no supporting dataset
                // all three expected values are 0.
                low = supported == 0 ? plain.r : std::min(low, plain.r);
                high = supported == 0 ? plain.r : std::max(high, plain.r);
                sum += plain.r;
                ++supported;
            }
            const double mean = supported > 0 ? sum / supported : 0.0;
            const auto at = [&](MatrixKind kind) {
                return data.Matrix(kind)(std::size_t(i), std::size_t(j));
            };
            ASSERT_NEAR(at(MatrixKind::Minimum), low, 1e-4);
            ASSERT_NEAR(at(MatrixKind::Mean), mean, 1e-4);
            ASSERT_NEAR(at(MatrixKind::Maximum), high, 1e-4);
        }
    }
}

} // namespace tessaly
