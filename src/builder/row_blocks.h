// Work over a batch of rows, dataset by dataset, in blocks that stay in the processor's cache.
#pragma once

#include "builder/parallel.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tessaly {

// Calls work(d, rows, count, first, last) for blocks of rows[d] (count rows from rows) and the
// columns first to last - 1, on every thread. Each dataset's columns are split into groups only
// where there are too few datasets to keep every thread busy; within a task, its rows come in
// blocks of about 64 KB of values, in order, so that each column's values of a block are read
// from cache.
template <typename Work>
void ForRowBlocks(const std::vector<std::vector<const double*>>& rows, std::size_t columns,
                  const Work& work) {
    const std::size_t datasets = rows.size();
    if (datasets == 0 || columns == 0)
        return;
    const std::size_t threads = WorkerCount();
    const std::size_t groups = std::min(columns, (2 * threads + datasets - 1) / datasets);
    const std::size_t perGroup = (columns + groups - 1) / groups;
    constexpr std::size_t kBlockBytes = std::size_t{64} << 10;
    const std::size_t blockRows =
        std::max<std::size_t>(8, kBlockBytes / (perGroup * sizeof(double)));
    ParallelFor(datasets * groups, [&](std::size_t task) {
        const std::size_t d = task / groups, first = task % groups * perGroup;
        const std::size_t last = std::min(columns, first + perGroup);
        for (std::size_t r = 0; r < rows[d].size() && first < last; r += blockRows)
            work(d, rows[d].data() + r, std::min(blockRows, rows[d].size() - r), first, last);
    });
}

} // namespace tessaly
