#include "analysis/clustering.h"
#include "analysis/correlation_map.h"
#include "analysis/proposal_fixture.h"
#include "data/data_folder_loader.h"
#include "data/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

using namespace tessaly;

namespace {

// The textbook method: join the closest pair of clusters by the mean of all item distances,
// again and again; the leaf order puts the cluster with the lower item first.
std::vector<std::int32_t> NaiveAverageLinkageOrder(std::int32_t n, const std::vector<double>& d) {
    std::vector<std::vector<std::int32_t>> clusters;
    for (std::int32_t i = 0; i < n; ++i)
        clusters.push_back({i});
    const auto average = [&](const auto& a, const auto& b) {
        double sum = 0;
        for (std::int32_t i : a)
            for (std::int32_t j : b)
                sum += d[static_cast<std::size_t>(i * n + j)];
        return sum / static_cast<double>(a.size() * b.size());
    };
    while (clusters.size() > 1) {
        std::size_t bestA = 0, bestB = 1;
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t a = 0; a < clusters.size(); ++a)
            for (std::size_t b = a + 1; b < clusters.size(); ++b)
                if (const double v = average(clusters[a], clusters[b]); v < best) {
                    best = v;
                    bestA = a;
                    bestB = b;
                }
        auto& first = clusters[bestA];
        auto& second = clusters[bestB];
        if (*std::min_element(second.begin(), second.end()) <
            *std::min_element(first.begin(), first.end()))
            std::swap(first, second);
        first.insert(first.end(), second.begin(), second.end());
        clusters.erase(clusters.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
    return clusters.front();
}

std::vector<double> Heights(const Dendrogram& tree) {
    std::vector<double> out;
    for (const ClusterMerge& merge : tree.merges)
        out.push_back(merge.height);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(AverageLinkage, JoinsByTheMeanDistanceAndPutsGroupsTogether) {
    // Items 0 and 2 are close, 1 and 3 too; between the pairs the mean is (4 + 10 + 6 + 10) / 4,
    // where single linkage would give 4 and complete linkage 10.
    const std::vector<double> d = {0,  4, 1,  10, //
                                   4,  0, 6,  2,  //
                                   1,  6, 0,  10, //
                                   10, 2, 10, 0};
    const Dendrogram tree = AverageLinkage(4, d);
    EXPECT_EQ(tree.order, (std::vector<std::int32_t>{0, 2, 1, 3}));
    EXPECT_EQ(Heights(tree), (std::vector<double>{1, 2, 7.5}));
}

TEST(AverageLinkage, SmallAndTiedCases) {
    EXPECT_TRUE(AverageLinkage(0, {}).order.empty());
    EXPECT_EQ(AverageLinkage(1, {0}).order, (std::vector<std::int32_t>{0}));
    // Every distance equal: the items keep their order.
    const std::int32_t n = 6;
    std::vector<double> equal(n * n, 0.5);
    EXPECT_EQ(AverageLinkage(n, equal).order, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(AverageLinkage, SameTreeAsTheTextbookMethod) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (std::int32_t n : {2, 3, 7, 30, 61}) {
        std::vector<double> d(static_cast<std::size_t>(n * n), 0.0);
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = i + 1; j < n; ++j)
                d[static_cast<std::size_t>(i * n + j)] = d[static_cast<std::size_t>(j * n + i)] =
                    uniform(random);
        EXPECT_EQ(AverageLinkage(n, d).order, NaiveAverageLinkageOrder(n, d)) << n;
    }
}

TEST(CorrelationMap, SignedWorstCasesInClusterOrder) {
    SetDecimalSeparator('.');
    TempDir folder;
    WriteProposalFolder(folder);
    const DataFolder data = ReadDataFolder(folder.folder(), MatrixKind::Mean, MatrixSet::All);
    enum { A, B, C, D, E, F, P, Q };
    // The sign of the largest magnitude: -0.92 in B's row, -0.9 in C's row against a 0.1.
    EXPECT_EQ(SignedWorstCorrelation(data, A, B), ReadSingle("-0.92"));
    EXPECT_EQ(SignedWorstCorrelation(data, Q, C), ReadSingle("-0.9"));
    EXPECT_EQ(SignedWorstCorrelation(data, A, F), ReadSingle("0.1"));

    // D and E (0.93) and A and B (0.92) pair up, the pairs meet through A and D (0.89) and F
    // comes last; the repeat of A counts once.
    const CorrelationMap map = MapCorrelations(data, {A, D, F, B, A, E});
    EXPECT_EQ(map.descriptors, (std::vector<std::int32_t>{A, B, D, E, F}));
    EXPECT_EQ(map.At(0, 1), ReadSingle("-0.92"));
    EXPECT_EQ(map.At(1, 0), ReadSingle("-0.92"));
    EXPECT_EQ(map.At(2, 3), ReadSingle("0.93"));
    EXPECT_EQ(map.At(2, 2), 1.0f);
}

} // namespace
