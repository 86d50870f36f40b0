#include "builder/dataset_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tessaly;

using tessaly::SplitMethod;
using tessaly::SplitRows;
using Datasets = std::vector<std::vector<std::size_t>>;

TEST(DatasetSplit, RoundRobinDealsRowIToDatasetIModK) {
    EXPECT_EQ(SplitRows(7, 3, SplitMethod::RoundRobin, 99), (Datasets{{0, 3, 6}, {1, 4}, {2, 5}}));
    EXPECT_EQ(SplitRows(2, 1, SplitMethod::RoundRobin, 0), (Datasets{{0, 1}}));
}

TEST(DatasetSplit, RandomIsAReproduciblePartition) {
    const Datasets a = SplitRows(1000, 4, SplitMethod::Random, 7);
    EXPECT_EQ(a, SplitRows(1000, 4, SplitMethod::Random, 7));
    EXPECT_NE(a, SplitRows(1000, 4, SplitMethod::Random, 8));
    EXPECT_NE(a, SplitRows(1000, 4, SplitMethod::RoundRobin, 7));

    std::vector<std::size_t> all;
    for (const auto& rows : a) {
        EXPECT_EQ(rows.size(), 250u);
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
        all.insert(all.end(), rows.begin(), rows.end());
    }
    std::sort(all.begin(), all.end());
    for (std::size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i], i);
}

TEST(DatasetSplit, RandomSplitIsTheSameOnEveryPlatform) {
    // Fixed by the 64-bit Mersenne Twister and the rejection draw, not by the standard library's
    // distributions, so a data folder built elsewhere with the same seed is the same.
    EXPECT_EQ(SplitRows(8, 2, SplitMethod::Random, 12345), (Datasets{{1, 4, 6, 7}, {0, 2, 3, 5}}));
}
