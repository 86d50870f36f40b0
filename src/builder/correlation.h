#pragma once

// The correlation step of a build.

#include "builder/descriptor_table.h"
#include "builder/pairwise_sums.h"
#include "builder/progress.h"

#include <cstddef>
#include <vector>

namespace tessaly {

// Minimum, mean and maximum over the datasets of the Pearson correlation of every pair of the
// chosen columns. Each matrix is size x size, row by row, symmetric, with exactly 1 on the
// diagonal. A pair's correlation in a dataset uses the rows where both values are present and
// is undefined with fewer than 3 such rows or no spread in either value over them; the
// summaries run over the datasets where it is defined, and are 0 where it is defined in none.
using CorrelationSummary = PairSummary;

// For a table in memory; tessaly-build streams its tables through DatasetSums instead.
CorrelationSummary CorrelateDatasets(const DescriptorTable& table,
                                     const std::vector<std::vector<std::size_t>>& datasets,
                                     const std::vector<std::size_t>& columns,
                                     const Progress& progress = {});

} // namespace tessaly
