// Ranks for Spearman correlations: each column's present values replaced by their ranks.
#pragma once

#include <cstddef>
#include <optional>

namespace tessaly {

// values: rows x columns, row by row. In each column the finite values become their ranks
// among them (1 for the smallest; tied values share the mean of their ranks); other values are
// left as they are.
void RankColumns(double* values, std::size_t rows, std::size_t columns);

// The rank correlation of columns i and j over the rows where both are finite, each ranked
// among those rows only (ties their mean rank); nothing when fewer than 3 rows hold both or
// either has no spread there.
std::optional<double> SharedRankCorrelation(const double* values, std::size_t rows,
                                            std::size_t columns, std::size_t i, std::size_t j);

} // namespace tessaly
