#include "builder/entropy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace tessaly;

using tessaly::BinOf;
using tessaly::StandardizedEntropy;

TEST(Entropy, ValueOnABinEdgeGoesToTheUpperBin) {
    // Four bins over [2, 10]: edges at 4, 6 and 8.
    EXPECT_EQ(BinOf(2.0, 2.0, 10.0, 4), 0u);
    EXPECT_EQ(BinOf(3.9, 2.0, 10.0, 4), 0u);
    EXPECT_EQ(BinOf(4.0, 2.0, 10.0, 4), 1u);
    EXPECT_EQ(BinOf(8.0, 2.0, 10.0, 4), 3u);
    EXPECT_EQ(BinOf(10.0, 2.0, 10.0, 4), 3u); // the maximum is clamped into the last bin
    // A span too wide for a double still bins by the same quotient.
    const double big = std::numeric_limits<double>::max();
    EXPECT_EQ(BinOf(0.0, -big, big, 4), 2u);
    EXPECT_EQ(BinOf(big, -big, big, 4), 3u);
}

TEST(Entropy, HandWorkedValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // [2, 3, 4, 10] in 4 bins: 4 sits on the first edge, so counts are 2, 1, 0, 1:
    // H = -(0.5 ln 0.5 + 2 * 0.25 ln 0.25) / ln 4 = 0.75. Were 4 put in bin 0, H would be 0.41.
    EXPECT_NEAR(StandardizedEntropy({4, 3, 10, 2}, 4), 0.75, 1e-15);
    // One value per bin: the largest entropy, 1.
    EXPECT_NEAR(StandardizedEntropy({1, 3, 5, 7}, 4), 1.0, 1e-15);
    // Missing values do not count: [1, 3, 5] fill three of four bins equally.
    EXPECT_NEAR(StandardizedEntropy({1, nan, 3, 5}, 4), std::log(3.0) / std::log(4.0), 1e-15);
    // A constant descriptor has none.
    EXPECT_EQ(StandardizedEntropy({5, 5, 5}, 20), 0.0);
    EXPECT_EQ(StandardizedEntropy({nan, 5}, 20), 0.0);
}
