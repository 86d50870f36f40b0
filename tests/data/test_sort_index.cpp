/*
 * Checks that SortIndex returns the positions of the values in sorted order and leaves its input
 * as it was. A table of short inputs fixes the exact result, ties included, while a long generated
 * input is checked for being a complete permutation whose neighbours are in order.
 */
#include "data/sort_index.h"

#include <gtest/gtest.h>

using namespace tessaly;

struct SortCase {
    SortDirection direction;
    std::vector<float> values;
    // Positions into values, not ranks: 0.3, -0.2, 0.1 ascending gives 1, 2, 0, where ranks would
    // be 2, 0, 1.
    std::vector<std::int32_t> order;
};

// The order among equal values is part of the contract: the three-equal-value rows pin it.
TEST(SortIndex, GapHalvingExchangeOrder) {
    // Exchanges at gap 2 and then gap 1 turn 0, 0, 0, 1 descending into 3, 0, 2, 1: the first
    // swaps positions 1 and 3, the second brings 3 to the front. A stable sort would give 3, 0, 1,
    // 2.
    const SortCase cases[] = {
        {SortDirection::Ascending, {}, {}},
        {SortDirection::Descending, {5.0f}, {0}},
        {SortDirection::Descending, {1, 2}, {1, 0}},
        {SortDirection::Ascending, {2, 1}, {1, 0}},
        {SortDirection::Descending, {2, 2}, {0, 1}},
        {SortDirection::Ascending, {2, 2}, {0, 1}},
        {SortDirection::Ascending, {0.3f, -0.2f, 0.1f}, {1, 2, 0}},
        {SortDirection::Descending, {0.5f, 0.9f, 0.5f, 0.7f}, {1, 3, 0, 2}},
        {SortDirection::Ascending, {0.5f, 0.9f, 0.5f, 0.7f}, {0, 2, 3, 1}},
        {SortDirection::Descending, {0, 0, 0, 1}, {3, 0, 2, 1}},
        {SortDirection::Ascending, {0, 1, 0, 0}, {0, 3, 2, 1}},
    };
    for (const SortCase& c : cases) {
        const std::vector<float> before = c.values;
        EXPECT_EQ(SortIndex(c.direction, c.values), c.order);
        EXPECT_EQ(c.values, before);
    }
}

TEST(SortIndex, LongVectorsAreOrderedPermutations) {
    std::vector<float> values;
    for (int i = 0; i < 735; ++i)
        values.push_back(static_cast<float>((i * 7919) % 101) / 100.0f);
    for (SortDirection direction : {SortDirection::Descending, SortDirection::Ascending}) {
        const std::vector<std::int32_t> r = SortIndex(direction, values);
        ASSERT_EQ(r.size(), values.size());
        std::vector<bool> seen(values.size());
        // With the sizes equal, no repeated position also means that none is missing.
        for (std::int32_t p : r) {
            ASSERT_FALSE(seen[static_cast<std::size_t>(p)]);
            seen[static_cast<std::size_t>(p)] = true;
        }
        const auto at = [&](std::size_t k) { return values[static_cast<std::size_t>(r[k])]; };
        for (std::size_t k = 0; k + 1 < r.size(); ++k) {
            if (direction == SortDirection::Descending)
                EXPECT_GE(at(k), at(k + 1));
            else
                EXPECT_LE(at(k), at(k + 1));
        }
    }
}
