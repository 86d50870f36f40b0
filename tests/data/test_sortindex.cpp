/*
 * Checks the SortIndex that takes its direction as an integer and works on TVectorSingle and
 * TVectorInteger. A table fixes the exact positions, ties included, and a 735-value input is
 * checked for order and for holding each position once.
 */
#include "data/VarObject.h"

#include <gtest/gtest.h>

struct SortCase {
    // 0 puts the largest value first and 1 the smallest; the row with -7 pins that this value
    // sorts as 1 does.
    std::int32_t direction;
    TVectorSingle values;
    TVectorInteger order;
};

// The order among equal values is part of the contract: the three-equal-value rows pin it.
TEST(SortIndex, GapHalvingExchangeOrder) {
    const SortCase cases[] = {
        {1, {}, {}},
        {0, {5.0f}, {0}},
        {0, {1, 2}, {1, 0}},
        {1, {2, 1}, {1, 0}},
        {0, {2, 2}, {0, 1}},
        {1, {2, 2}, {0, 1}},
        {1, {0.3f, -0.2f, 0.1f}, {1, 2, 0}},
        {0, {0.5f, 0.9f, 0.5f, 0.7f}, {1, 3, 0, 2}},
        {1, {0.5f, 0.9f, 0.5f, 0.7f}, {0, 2, 3, 1}},
        {0, {0, 0, 0, 1}, {3, 0, 2, 1}},
        {1, {0, 1, 0, 0}, {0, 3, 2, 1}},
        {-7, {0, 1, 0, 0}, {0, 3, 2, 1}},
    };
    for (const SortCase& c : cases) {
        const TVectorSingle before = c.values;
        EXPECT_EQ(SortIndex(c.direction, c.values), c.order);
        EXPECT_EQ(c.values, before);
    }
}

TEST(SortIndex, LongVectorsAreOrderedPermutations) {
    TVectorSingle values;
    // 7919 leaves 41 modulo 101, so the values run 0, 0.41, 0.82, 0.22 and so on; each of the 101
    // different values comes seven or eight times, which gives many ties.
    for (int i = 0; i < 735; ++i)
        values.push_back(static_cast<float>((i * 7919) % 101) / 100.0f);
    for (std::int32_t direction : {0, 1}) {
        const TVectorInteger r = SortIndex(direction, values);
        ASSERT_EQ(r.size(), values.size());
        std::vector<bool> seen(values.size());
        for (std::int32_t p : r) {
            ASSERT_FALSE(seen[p]);
            seen[p] = true;
        }
        for (std::size_t k = 0; k + 1 < r.size(); ++k) {
            if (direction == 0)
                EXPECT_GE(values[r[k]], values[r[k + 1]]);
            else
                EXPECT_LE(values[r[k]], values[r[k + 1]]);
        }
    }
}
