// Ranks for Spearman correlations: each column's present values replaced by their ranks.
#pragma once

#include <cstddef>

namespace tessaly {

// values: rows x columns, row by row. In each column the finite values become their ranks
// among them (1 for the smallest; tied values share the mean of their ranks); other values are
// left as they are.
void RankColumns(double* values, std::size_t rows, std::size_t columns);

} // namespace tessaly
