// The gap-halving exchange ordering of index vectors.
#include "data/sort_index.h"

#include <utility>

namespace tessaly {

// Neighbours at distance gap are exchanged in repeated passes until a pass changes nothing, then
// the gap halves; 10 values use gaps 5, 2 and 1. The last gap, 1, leaves the whole vector ordered.
std::vector<std::int32_t> SortIndex(SortDirection direction, const std::vector<float>& values,
                                    std::int64_t* comparisonsOut) {
    const auto n = static_cast<std::int32_t>(values.size());
    std::vector<std::int32_t> r(values.size());
    if (comparisonsOut)
        *comparisonsOut = 0;
    if (n == 0)
        return r;
    if (n == 1) {
        r[0] = 0;
        return r;
    }
    for (std::int32_t i = 0; i < n; ++i)
        r[static_cast<std::size_t>(i)] = i;

    const bool descending = direction == SortDirection::Descending;
    std::int64_t comparisons = 0;
    std::int32_t gap = n;
    for (;;) {
        gap /= 2;
        if (gap == 0) {
            if (comparisonsOut)
                *comparisonsOut = comparisons;
            return r;
        }
        bool exchanged;
        do {
            exchanged = false;
            comparisons += n - gap;
            for (std::int32_t i = 0; i < n - gap; ++i) {
                const auto here = static_cast<std::size_t>(i);
                const auto there = static_cast<std::size_t>(i + gap);
                const float a = values[static_cast<std::size_t>(r[here])];
                const float b = values[static_cast<std::size_t>(r[there])];
                // The strict comparison never exchanges equal values, or a passes loop would not
                // end. Wider gaps can still reorder them: ascending {2, 2, 1, 3} swaps positions 0
                // and 2 at gap 2 and returns 2, 1, 0, 3.
                if (descending ? a < b : a > b) {
                    std::swap(r[here], r[there]);
                    exchanged = true;
                }
            }
        } while (exchanged);
    }
}

} // namespace tessaly
