// The correlations with the activity, taken from the build's sums by the matrices' rule.
#include "builder/relevance_text.h"

#include "builder/data_folder_writer.h"
#include "data/text_fields.h"

#include <limits>

namespace tessaly {

ActivityCorrelations CorrelateWithActivity(const std::vector<DatasetSums>& sums,
                                           std::size_t activity, std::size_t minShared) {
    ActivityCorrelations out;
    // Descriptors outside, datasets inside: the entry of descriptor k and dataset d lands at k *
    // sums.size() + d, the order RelevanceText reads.
    for (std::size_t k = 0; k < activity; ++k)
        for (const DatasetSums& dataset : sums) {
            const double both = dataset.RowsWithBoth(k, activity);
            double r = 0.0;
            // The count is tested first, so Correlation is not called for a pair with too few
            // rows; its false result also ends as NaN, not as the 0 that r starts with.
            const bool supported =
                both >= static_cast<double>(minShared) && dataset.Correlation(k, activity, r);
            out.r.push_back(supported ? r : std::numeric_limits<double>::quiet_NaN());
            out.molecules.push_back(static_cast<std::uint64_t>(both));
        }
    return out;
}

std::string RelevanceText(const std::vector<std::string>& symbols,
                          const std::vector<std::string>& datasets,
                          const ActivityCorrelations& correlations) {
    std::string text = "symbol";
    for (const std::string& name : datasets)
        text += "\tr in " + CleanField(name) + "\tmolecules in " + CleanField(name);
    text += '\n';
    // Must equal the number of sums the correlations were made from, or the index below picks
    // other pairs: with 3 datasets, descriptor 2 in dataset 1 is entry 2 * 3 + 1 = 7.
    const std::size_t K = datasets.size();
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        text += CleanField(symbols[k]);
        for (std::size_t d = 0; d < K; ++d) {
            const double r = correlations.r[k * K + d];
            // NaN does not equal itself, so an unsupported pair leaves its r field empty; the tab
            // and the count are still written, which keeps the row in line with the header.
            text += '\t' + (r == r ? FormatValue(r) : std::string()) + '\t' +
                    std::to_string(correlations.molecules[k * K + d]);
        }
        text += '\n';
    }
    return text;
}

} // namespace tessaly
