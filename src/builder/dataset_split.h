#pragma once

// How the molecules are split into datasets.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaly {

enum class SplitMethod {
    RoundRobin, // data row i (from 0) goes to dataset i mod K
    Random,     // a seeded shuffle of the rows, then dealt round-robin
};

// The rows of each of the K datasets, in ascending order. The datasets are disjoint, cover all
// rows and differ in size by at most one row. The random split is the same for the same seed on
// every platform.
std::vector<std::vector<std::size_t>> SplitRows(std::size_t rows, std::size_t datasets,
                                                SplitMethod method, std::uint64_t seed);

} // namespace tessaly
