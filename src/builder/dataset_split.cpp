// Splitting the molecules into datasets, round-robin or at random.
#include "builder/dataset_split.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace tessaly {

namespace {

// An unbiased draw from [0, bound) by rejection; std::uniform_int_distribution is not the same
// on every standard library, and the split must be.
std::uint64_t draw(std::mt19937_64& random, std::uint64_t bound) {
    const std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % bound);
    for (;;) {
        const std::uint64_t value = random();
        if (value < limit)
            return value % bound;
    }
}

} // namespace

std::vector<std::vector<std::size_t>> SplitRows(std::size_t rows, std::size_t datasets,
                                                SplitMethod method, std::uint64_t seed) {
    std::vector<std::size_t> order(rows);
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (method == SplitMethod::Random) {
        std::mt19937_64 random(seed);
        for (std::size_t i = rows; i > 1; --i)
            std::swap(order[i - 1], order[draw(random, i)]);
    }
    std::vector<std::vector<std::size_t>> result(datasets);
    for (std::size_t i = 0; i < rows; ++i)
        result[i % datasets].push_back(order[i]);
    for (auto& rowsOfDataset : result)
        std::sort(rowsOfDataset.begin(), rowsOfDataset.end());
    return result;
}

} // namespace tessaly
