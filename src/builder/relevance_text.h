// Each descriptor's correlation with the activity per dataset, as a build with an activity
// keeps it (relevance.tsv).
#pragma once

#include "builder/pairwise_sums.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessaly {

// By descriptor, then dataset: r with the activity (NaN where the dataset does not support
// the pair: fewer than minShared molecules with values of both, or one constant) and the
// molecules with values of both.
struct ActivityCorrelations {
    std::vector<double> r;
    std::vector<std::uint64_t> molecules;
};

// The activity is column `activity` of the sums, the descriptors the columns before it.
ActivityCorrelations CorrelateWithActivity(const std::vector<DatasetSums>& sums,
                                           std::size_t activity, std::size_t minShared);

// "symbol", "r in NAME" and "molecules in NAME" per dataset, then a row per descriptor, r with
// 4 decimals (empty where unsupported); LF line ends.
std::string RelevanceText(const std::vector<std::string>& symbols,
                          const std::vector<std::string>& datasets,
                          const ActivityCorrelations& correlations);

} // namespace tessaly
