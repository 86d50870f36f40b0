#pragma once

// The ordering of the positions of a vector of values, which fixes the order of equal values.

#include <cstdint>
#include <vector>

namespace tessaly {

enum class SortDirection { Descending, Ascending };

// Positions of values ordered by value. The gap-halving exchange procedure fixes the order
// among equal values, which callers show. comparisons, when asked for, counts the value
// comparisons made (for benchmarks).
std::vector<std::int32_t> SortIndex(SortDirection direction, const std::vector<float>& values,
                                    std::int64_t* comparisons = nullptr);

} // namespace tessaly
