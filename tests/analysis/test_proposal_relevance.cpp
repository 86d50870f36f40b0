// The proposal ranked by stable relevance, against the rule read literally on random data.
#include "analysis/pair_statistics.h"
#include "analysis/proposal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace tessaly;

namespace {

// One decimal everywhere: many equal relevances, entropies and redundancies, so every tie-break
// of the rule is exercised.
DataFolder randomFolder(std::mt19937& random, int n) {
    // Both bounds are inclusive, so dividing by ten gives the 21 values from -1.0 to 1.0.
    std::uniform_int_distribution<int> tenths(-10, 10);
    DataFolder data;
    for (MatrixKind kind : kMatrixKinds) {
        // Each cell is drawn on its own, so (i, j) and (j, i) usually differ and a rule that
        // looked in one direction only would be noticed.
        CorrelationMatrix m(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < std::size_t(n); ++i)
            for (std::size_t j = 0; j < std::size_t(n); ++j)
                m(i, j) = i == j ? 1.0f : static_cast<float>(tenths(random)) / 10.0f;
        data.matrices[KindIndex(kind)] = m;
    }
    for (int d = 0; d < n; ++d) {
        Descriptor desc;
        desc.symbol = "D" + std::to_string(d);
        // Entropies cannot be negative, so the sign is dropped: a draw of -3 and one of 3 both
        // give 0.3.
        for (float& e : desc.entropies)
            e = static_cast<float>(std::abs(tenths(random))) / 10.0f;
        data.descriptors.push_back(desc);
    }
    return data;
}

// Takes all three matrices' entropies whatever matrix the proposal uses. It serves the tie-break
// only; the minimum entropy is tested with RedundancyEntropy, which depends on the matrix.
float leastEntropy(const Descriptor& d) {
    return std::min({d.entropies[0], d.entropies[1], d.entropies[2]});
}

} // namespace

// Expects the rows in blocks: the pin, the ranked candidates, those of low entropy, then those of
// low relevance. The expected result is computed from the same random data, so it holds even where
// a standard library's distribution draws other numbers.
TEST(ProposalByRelevance, AgreesWithTheRuleReadLiterally) {
    constexpr int n = 60;
    for (const unsigned seed : {1u, 7u, 42u, 2024u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // The relevances below continue with the same generator, so changing the number of draws
        // in randomFolder changes them too.
        const DataFolder data = randomFolder(random, n);
        std::uniform_int_distribution<int> tenths(0, 10);
        std::vector<float> relevance;
        for (int d = 0; d < n; ++d)
            relevance.push_back(static_cast<float>(tenths(random)) / 10.0f);

        for (RedundancyMatrix matrix : {RedundancyMatrix::Worst, RedundancyMatrix::Mean})
            for (const float minRelevance : {0.0f, 0.3f}) {
                // Redundancies here are whole tenths, so 0.75 separates 0.7 (kept) from 0.8
                // (dropped) and none lies exactly on the limit. With minRelevance 0.0 the
                // low-relevance block stays empty; with 0.3 it takes 0.0, 0.1 and 0.2.
                ProposalSettings settings{0.75f, 0.2f, matrix, {4}};
                settings.rank = ProposalRank::Relevance;
                settings.relevance = relevance;
                settings.minRelevance = minRelevance;
                const Proposal proposal = Propose(data, settings);

                std::vector<std::int32_t> order, lowEntropy, lowRelevance;
                for (std::int32_t d = 0; d < n; ++d) {
                    if (d == 4)
                        continue;
                    // Entropy is tested first, so a descriptor that fails both minimums belongs to
                    // the low-entropy block. Both tests are strict: a value equal to its minimum
                    // remains a candidate.
                    if (RedundancyEntropy(data.At(d), matrix) < 0.2f)
                        lowEntropy.push_back(d);
                    else if (relevance[std::size_t(d)] < minRelevance)
                        lowRelevance.push_back(d);
                    else
                        order.push_back(d);
                }
                // A total order: relevance, then the smallest entropy, then the list.
                std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
                    const float ra = relevance[std::size_t(a)], rb = relevance[std::size_t(b)];
                    if (ra != rb)
                        return ra > rb;
                    const float ea = leastEntropy(data.At(a)), eb = leastEntropy(data.At(b));
                    // The index decides last, so no two candidates compare equal and std::sort
                    // needs no stability. With relevance 0.8 for both, least entropies 0.1 and 0.4
                    // put the second first.
                    return ea != eb ? ea > eb : a < b;
                });
                ASSERT_EQ(proposal.rows.size(), std::size_t(n));
                EXPECT_EQ(proposal.rows[0].status, ProposalStatus::Pinned);
                // The pin fills row 0 and is the first descriptor that candidates are compared
                // with, so it wins ties for partner.
                std::vector<std::int32_t> kept = {4};
                std::size_t row = 1;
                for (const std::int32_t d : order) {
                    std::int32_t partner = -1;
                    // Lies below every magnitude, so the first kept descriptor always becomes
                    // partner. The strict comparison then keeps the earliest: with 0.9 against two
                    // kept descriptors, the one kept first is the reason.
                    float highest = -1.0f;
                    for (std::int32_t k : kept)
                        if (const float red = Redundancy(data, matrix, d, k); red > highest) {
                            highest = red;
                            partner = k;
                        }
                    const ProposalRow& got = proposal.rows[row++];
                    // Stops at the first row out of order, since the checks after it would compare
                    // different descriptors.
                    ASSERT_EQ(got.descriptor, d);
                    EXPECT_EQ(got.relevance, relevance[std::size_t(d)]);
                    if (highest < settings.maxRedundancy) {
                        EXPECT_EQ(got.status, ProposalStatus::Kept) << d;
                        // Only kept descriptors join the list; a dropped one must not cause later
                        // ones to be dropped.
                        kept.push_back(d);
                    } else {
                        EXPECT_EQ(got.status, ProposalStatus::Dropped) << d;
                        EXPECT_EQ(got.partner, partner) << d;
                    }
                }
                // row carries on from the ranked block. Within these two blocks the order is that
                // of the descriptor list, not of entropy or relevance.
                for (const auto& [rest, status] :
                     {std::pair{lowEntropy, ProposalStatus::LowEntropy},
                      std::pair{lowRelevance, ProposalStatus::LowRelevance}})
                    for (const std::int32_t d : rest) {
                        ASSERT_EQ(proposal.rows[row].descriptor, d);
                        EXPECT_EQ(proposal.rows[row++].status, status);
                    }
            }
    }
}

TEST(ProposalByRelevance, NeedsEveryDescriptorsRelevance) {
    std::mt19937 random(3);
    const DataFolder data = randomFolder(random, 5);
    ProposalSettings settings{0.5f, 0.0f, RedundancyMatrix::Worst, {}};
    settings.rank = ProposalRank::Relevance;
    // Two relevances for five descriptors: Propose has to refuse the mismatch with an exception
    // instead of ranking with what is there.
    settings.relevance = {0.1f, 0.2f};
    EXPECT_THROW(Propose(data, settings), std::invalid_argument);
}
