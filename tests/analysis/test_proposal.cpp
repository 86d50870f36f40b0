#include "analysis/pair_statistics.h"
#include "analysis/proposal.h"
#include "analysis/proposal_output.h"
#include "analysis/proposal_test.h"
#include "data/data_folder_loader.h"
#include "data/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace tessaly;

namespace {

class ProposalRule : public ProposalFolderTest {
protected:
    // "status symbol partner redundancy" per row, the way a reader checks the rule.
    std::vector<std::string> rows(const Proposal& proposal) const {
        std::vector<std::string> out;
        for (const ProposalRow& row : proposal.rows) {
            const char* names[] = {"pinned", "kept", "dropped", "low-entropy"};
            std::string line = std::string(names[static_cast<int>(row.status)]) + " " +
                               data.At(row.descriptor).symbol;
            if (row.status == ProposalStatus::Dropped)
                line += " " + data.At(row.partner).symbol + " " + FormatPlain(row.redundancy, 4);
            out.push_back(line);
        }
        return out;
    }
    ProposalSettings settings(RedundancyMatrix matrix) const {
        return {ReadSingle("0.9"), ReadSingle("0.35"), matrix, {at("Q"), at("P"), at("Q")}};
    }
};

} // namespace

TEST_F(ProposalRule, WorstCaseShowsEveryStep) {
    const Proposal proposal = Propose(data, settings(RedundancyMatrix::Worst));
    const std::vector<std::string> expected = {
        "pinned Q",           // pins first, in the order given, a repeat once
        "pinned P",           // whatever its entropy and its correlation with Q
        "kept A",             // highest entropy
        "dropped B A 0.9200", // -0.92 in B's row only: both directions count, as magnitudes
        "dropped C Q 0.9000", // exactly at R is dropped; Q and A tie, Q was kept first
        "kept D",             // entropy ties C: list order; 0.89 with A is below R
        "dropped E D 0.9300", // above R with P and D: the highest one is the reason
        "low-entropy F",      // 0.34 below E; E itself at exactly 0.35 was a candidate
    };
    EXPECT_EQ(rows(proposal), expected);
    ASSERT_EQ(proposal.conflicts.size(), 1u);
    EXPECT_EQ(proposal.conflicts[0].first, at("Q"));
    EXPECT_EQ(proposal.conflicts[0].second, at("P"));
    EXPECT_EQ(proposal.conflicts[0].redundancy, ReadSingle("0.95"));
    EXPECT_EQ(proposal.Chosen(), (std::vector<std::int32_t>{at("Q"), at("P"), at("A"), at("D")}));

    // The entropy used for the worst case is the smallest of the three.
    EXPECT_EQ(proposal.rows[4].entropy, ReadSingle("0.7"));
    EXPECT_EQ(proposal.rows[6].entropy, ReadSingle("0.35"));
}

TEST_F(ProposalRule, ReasonsNameTheFiguresTheRuleUsed) {
    const ProposalSettings worst = settings(RedundancyMatrix::Worst);
    const Proposal proposal = Propose(data, worst);
    std::vector<std::string> reasons;
    for (const ProposalRow& row : proposal.rows)
        reasons.push_back(ProposalReason(data, row, worst));
    EXPECT_EQ(reasons[0], "pinned: kept whatever its entropy and correlations");
    EXPECT_EQ(reasons[2], "redundancy below 0.9000 with every descriptor kept before it");
    EXPECT_EQ(reasons[4], "redundancy 0.9000 with Q, kept before it, not below 0.9000");
    EXPECT_EQ(reasons[7], "entropy 0.3400 below the minimum 0.3500");
}

TEST_F(ProposalRule, OneMatrixUsesItsOwnEntropyAndBothDirections) {
    const Proposal proposal = Propose(data, settings(RedundancyMatrix::Mean));
    const std::vector<std::string> expected = {
        "pinned Q",           "pinned P", "kept B", "kept A",
        "dropped F B 0.9000", "kept C",   "kept D", "kept E",
    };
    EXPECT_EQ(rows(proposal), expected);
    EXPECT_TRUE(proposal.conflicts.empty()); // the mean matrix holds 0.1 for Q and P

    ProposalSettings none = settings(RedundancyMatrix::Minimum);
    none.pinned.clear();
    // Without pins P and Q fall below E and hold nobody back: C and E stay. B and C tie at 0.8
    // in the minimum entropies.
    EXPECT_EQ(
        rows(Propose(data, none)),
        (std::vector<std::string>{"kept A", "dropped B A 0.9200", "kept C", "kept D", "kept E",
                                  "low-entropy F", "low-entropy P", "low-entropy Q"}));
}

TEST_F(ProposalRule, PairStatistics) {
    EXPECT_EQ(WorstCorrelation(data, at("A"), at("B")), ReadSingle("0.92"));
    EXPECT_EQ(WorstCorrelation(data, at("B"), at("A")), ReadSingle("0.92"));
    EXPECT_EQ(Spread(data, at("A"), at("D")), ReadSingle("0.5") - ReadSingle("0.3"));
    EXPECT_EQ(Redundancy(data, RedundancyMatrix::Mean, at("B"), at("F")), ReadSingle("0.9"));
    EXPECT_EQ(Redundancy(data, RedundancyMatrix::Maximum, at("B"), at("A")), ReadSingle("0.1"));
    EXPECT_EQ(PairReport(data, at("A"), at("D")), "pair\tA\tD\n"
                                                  "min\t0.3000\t0.1000\n"
                                                  "mean\t0.1000\t0.1000\n"
                                                  "max\t0.5000\t0.8900\n"
                                                  "worst\t0.8900\n"
                                                  "spread\t0.2000\n"
                                                  "entropy A\t0.9500\t0.9500\t0.9500\n"
                                                  "entropy D\t0.7000\t0.7000\t0.7000\n");
}

// The rule read literally: every candidate against every kept one through Redundancy.
TEST(ProposalSpeedPath, AgreesWithTheRuleReadLiterally) {
    constexpr int n = 80;
    std::mt19937 random(7);
    // One decimal: many equal entropies and many equal redundancies.
    std::uniform_int_distribution<int> tenths(-10, 10);
    DataFolder data;
    for (MatrixKind kind : kMatrixKinds) {
        CorrelationMatrix m(n);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                m(i, j) = i == j ? 1.0f : static_cast<float>(tenths(random)) / 10.0f;
        // Some rows hold a value of another form, so they are kept as floats: rows of both
        // forms, and pairs of them, are compared.
        for (std::size_t i = KindIndex(kind); i < n; i += 9)
            m(i, (i + 1) % n) = m(i, (i + 1) % n) + 0.00003f;
        data.matrices[KindIndex(kind)] = m;
    }
    for (int d = 0; d < n; ++d) {
        Descriptor desc;
        desc.symbol = "D" + std::to_string(d);
        for (float& e : desc.entropies)
            e = static_cast<float>(std::abs(tenths(random))) / 10.0f;
        data.descriptors.push_back(desc);
    }

    for (RedundancyMatrix matrix : {RedundancyMatrix::Worst, RedundancyMatrix::Minimum,
                                    RedundancyMatrix::Mean, RedundancyMatrix::Maximum})
        for (float r : {0.35f, 0.75f, 0.95f}) {
            const ProposalSettings settings{r, 0.2f, matrix, {5, 3}};
            const Proposal proposal = Propose(data, settings);
            std::vector<std::int32_t> kept = {5, 3};
            std::vector<std::int32_t> order;
            for (std::int32_t d = 0; d < n; ++d)
                if (d != 5 && d != 3 && RedundancyEntropy(data.At(d), matrix) >= 0.2f)
                    order.push_back(d);
            std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
                return RedundancyEntropy(data.At(a), matrix) >
                       RedundancyEntropy(data.At(b), matrix);
            });
            ASSERT_EQ(proposal.rows.size(), static_cast<std::size_t>(n));
            for (std::size_t t = 0; t < order.size(); ++t) {
                const std::int32_t d = order[t];
                std::int32_t partner = -1;
                float highest = -1.0f;
                for (std::int32_t k : kept) {
                    const float red = Redundancy(data, matrix, d, k);
                    if (red > highest) {
                        highest = red;
                        partner = k;
                    }
                }
                const ProposalRow& row = proposal.rows[t + 2];
                ASSERT_EQ(row.descriptor, d);
                if (highest < r) {
                    EXPECT_EQ(row.status, ProposalStatus::Kept) << d;
                    kept.push_back(d);
                } else {
                    EXPECT_EQ(row.status, ProposalStatus::Dropped) << d;
                    EXPECT_EQ(row.partner, partner) << d;
                    EXPECT_EQ(row.redundancy, highest) << d;
                }
            }
        }
}
