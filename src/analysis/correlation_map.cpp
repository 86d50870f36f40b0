// The heatmap's values: signed worst cases, ordered by clustering on 1 - |r|.
#include "analysis/correlation_map.h"

#include "analysis/clustering.h"
#include "data/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_set>

namespace tessaly {

// Turns a group of descriptors into a square of signed correlations in clustered order, and that
// square into a sentence. MapCorrelations reads each pair once through SignedCorrelation, mirrors
// the value, clusters on its magnitude and then permutes rows and columns alike by the leaf order.
// The sign survives throughout because only comparisons and distances use the absolute value.
// MapSummary works from the finished map, so its ties follow picture order.
float SignedWorstCorrelation(const DataFolder& data, std::int32_t a, std::int32_t b) {
    const auto ua = static_cast<std::size_t>(a);
    const auto ub = static_cast<std::size_t>(b);
    const CorrelationMatrix& low = data.Matrix(MatrixKind::Minimum);
    const CorrelationMatrix& high = data.Matrix(MatrixKind::Maximum);
    float worst = low(ua, ub);
    for (float value : {high(ua, ub), low(ub, ua), high(ub, ua)})
        if (std::fabs(value) > std::fabs(worst))
            worst = value;
    return worst;
}

float SignedCorrelation(const DataFolder& data, RedundancyMatrix matrix, std::int32_t a,
                        std::int32_t b) {
    // Minimum is the starting value, so its case below only breaks.
    MatrixKind kind = MatrixKind::Minimum;
    switch (matrix) {
    case RedundancyMatrix::Worst:
        return SignedWorstCorrelation(data, a, b);
    case RedundancyMatrix::Minimum:
        break;
    case RedundancyMatrix::Mean:
        kind = MatrixKind::Mean;
        break;
    case RedundancyMatrix::Maximum:
        kind = MatrixKind::Maximum;
        break;
    }
    const CorrelationMatrix& values = data.Matrix(kind);
    const float ab = values(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
    const float ba = values(static_cast<std::size_t>(b), static_cast<std::size_t>(a));
    return std::fabs(ba) > std::fabs(ab) ? ba : ab;
}

CorrelationMap MapCorrelations(const DataFolder& data, std::vector<std::int32_t> descriptors,
                               RedundancyMatrix matrix) {
    std::unordered_set<std::int32_t> seen;
    // Keeps the first of repeated descriptors. The set is captured by reference so that copies of
    // the predicate share it.
    std::erase_if(descriptors, [&seen](std::int32_t d) { return !seen.insert(d).second; });
    const std::size_t n = descriptors.size();
    // Only pairs off the diagonal are written below, so the fill value of 1 is what the diagonal
    // shows.
    std::vector<float> signedValues(n * n, 1.0f);
    std::vector<double> distances(n * n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const float r = SignedCorrelation(data, matrix, descriptors[i], descriptors[j]);
            signedValues[i * n + j] = signedValues[j * n + i] = r;
            // The sign is dropped for distance: r = -0.92 and r = 0.92 both give about 0.08, so
            // strongly opposed descriptors also end up side by side.
            distances[i * n + j] = distances[j * n + i] = 1.0 - std::fabs(static_cast<double>(r));
        }
    const Dendrogram tree = AverageLinkage(static_cast<std::int32_t>(n), distances);

    CorrelationMap map;
    map.values.resize(n * n);
    for (std::int32_t item : tree.order)
        map.descriptors.push_back(descriptors[static_cast<std::size_t>(item)]);
    // With leaf order 2, 0, 1, cell (0, 1) takes the value for items 2 and 0, at index 2 * 3 + 0 =
    // 6.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            map.values[i * n + j] = signedValues[static_cast<std::size_t>(tree.order[i]) * n +
                                                 static_cast<std::size_t>(tree.order[j])];
    return map;
}

std::string MapSummary(const DataFolder& data, const CorrelationMap& map) {
    std::string text = std::to_string(map.descriptors.size()) + " descriptors: ";
    for (std::size_t i = 0; i < map.descriptors.size(); ++i)
        text += (i == 0 ? "" : ", ") + data.At(map.descriptors[i]).symbol;
    text += ".";
    std::int32_t worstRow = -1, worstColumn = -1;
    // Scans above the diagonal only, which the symmetry allows and which keeps the 1s out. The
    // test for a negative row comes first, so At is not called with -1 and a first pair of
    // correlation 0 still counts.
    for (std::int32_t row = 0; row < map.Size(); ++row)
        for (std::int32_t column = row + 1; column < map.Size(); ++column)
            if (worstRow < 0 ||
                std::fabs(map.At(row, column)) > std::fabs(map.At(worstRow, worstColumn))) {
                worstRow = row;
                worstColumn = column;
            }
    // Fewer than two descriptors leave no pair to name.
    if (worstRow >= 0)
        text +=
            " Worst pair: " + data.At(map.descriptors[static_cast<std::size_t>(worstRow)]).symbol +
            " and " + data.At(map.descriptors[static_cast<std::size_t>(worstColumn)]).symbol +
            ", " + FormatPlain(map.At(worstRow, worstColumn), 3) + ".";
    return text;
}

} // namespace tessaly
