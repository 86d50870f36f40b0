/*
 * Sorts positions instead of values, by exchanging entries a gap apart until a pass changes
 * nothing, then halving the gap down to 1.
 */
#include "data/VarObject.h"

#include <utility>

TVectorInteger SortIndex(std::int32_t Direction, const TVectorSingle& Values,
                         std::int64_t* Comparisons) {
    const auto n = static_cast<std::int32_t>(Values.size());
    TVectorInteger r(Values.size());
    if (Comparisons)
        *Comparisons = 0;
    if (n == 0)
        return r;
    if (n == 1) {
        r[0] = 0;
        return r;
    }
    for (std::int32_t i = 0; i < n; ++i)
        r[i] = i;

    const bool descending = Direction == 0;
    std::int64_t comparisons = 0;
    std::int32_t gap = n;
    for (;;) {
        // Ten values are passed over with gaps 5, 2 and 1; the halving after 1 gives 0 and ends
        // the sort.
        gap /= 2;
        if (gap == 0) {
            if (Comparisons)
                *Comparisons = comparisons;
            return r;
        }
        bool exchanged;
        do {
            exchanged = false;
            comparisons += n - gap;
            for (std::int32_t i = 0; i < n - gap; ++i) {
                const float a = Values[r[i]];
                const float b = Values[r[i + gap]];
                // Strict comparisons leave equal values in place; exchanging them would keep the
                // loop from ending.
                if (descending ? a < b : a > b) {
                    std::swap(r[i], r[i + gap]);
                    exchanged = true;
                }
            }
        } while (exchanged);
    }
}
