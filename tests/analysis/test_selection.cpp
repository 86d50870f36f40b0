#include "analysis/captions.h"
#include "analysis/selection.h"
#include "analysis/thresholds.h"
#include "selectionfixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using Lines = std::vector<std::string>;

// Lists hold column 0 of rows j (so X2 is in and X11 is not), ascending, without X0 itself;
// X8 sits exactly at the entropy threshold and X9 under it for the mean matrix.
TEST(Selection, DefaultThresholdsOnTheFixture) {
    LoadSelectionFixture();
    EXPECT_EQ(Recompute(KindPositive, "0.90"),
              (Lines{"  0.950  -  X2", "  0.900  -  X1", "  0.900  -  X3"}));
    EXPECT_EQ(PosList, (TVectorInteger{1, 2, 3}));
    EXPECT_EQ(PosOrder, (TVectorInteger{1, 0, 2}));

    // Keys are magnitudes: +0.05 and -0.05 share one block, ordered as the index sort leaves
    // it (X10 before X6, which a stable sort would not give); -0.10 meets the threshold.
    EXPECT_EQ(Recompute(KindUncorrelated, "0.10"),
              (Lines{"  0.050  -  X4", "  0.050  -  X10", " -0.050  -  X6", " -0.100  -  X5"}));
    EXPECT_EQ(NoCorrList, (TVectorInteger{4, 5, 6, 10}));
    EXPECT_EQ(NoCorrOrder, (TVectorInteger{0, 3, 2, 1}));

    EXPECT_EQ(Recompute(KindNegative, "-0.90"), (Lines{" -0.950  -  X8", " -0.900  -  X7"}));
    EXPECT_EQ(NegList, (TVectorInteger{7, 8}));
    EXPECT_EQ(NegOrder, (TVectorInteger{1, 0}));
}

// The candidate's entropy for the loaded matrix decides: X9 passes under the minimum and
// maximum matrices, X8 only under the mean one.
TEST(Selection, EntropyFollowsTheLoadedMatrix) {
    for (int kind : {1, 3}) {
        LoadSelectionFixture(kind);
        Recompute(KindPositive, "0.90");
        EXPECT_EQ(PosList, (TVectorInteger{1, 2, 3, 9})) << "matrix " << kind;
        Recompute(KindNegative, "-0.90");
        EXPECT_EQ(NegList, (TVectorInteger{7})) << "matrix " << kind;
    }
    LoadSelectionFixture(2);
    Recompute(KindPositive, "0.90", "0.0");
    EXPECT_EQ(PosList, (TVectorInteger{1, 2, 3, 9}));
    Recompute(KindPositive, "0.90", "0.3");
    EXPECT_EQ(PosList, (TVectorInteger{1, 2, 3}));
    Recompute(KindPositive, "0.90", "0.4");
    EXPECT_EQ(PosList, (TVectorInteger{1, 3}));
}

struct ThresholdCase {
    std::int32_t kind;
    const char* threshold;
    const char* value;
    bool listed;
};

// Equality passes in all three tests; the values are read the way the matrix file is read.
TEST(Selection, ThresholdsAreMetByEquality) {
    const ThresholdCase cases[] = {
        {1, "0.90", "0.90", true},    {1, "0.90", "0.8999", false},
        {1, "1.00", "1.00", true},    {1, "1.00", "0.9999", false},
        {2, "0.10", "0.10", true},    {2, "0.10", "-0.10", true},
        {2, "0.10", "0.1001", false}, {2, "0.10", "-0.1001", false},
        {3, "-0.90", "-0.90", true},  {3, "-0.90", "-0.8999", false},
        {3, "-1.00", "-1.00", true},  {3, "-1.00", "-0.9999", false},
    };
    for (const ThresholdCase& c : cases) {
        LoadSelectionFixture();
        Correlations[1][0] = ReadSingle(c.value);
        Recompute(c.kind, c.threshold);
        const TVectorInteger& list = SelectionList(c.kind);
        const bool listed = std::find(list.begin(), list.end(), 1) != list.end();
        EXPECT_EQ(listed, c.listed)
            << "kind " << c.kind << " threshold " << c.threshold << " value " << c.value;
    }
}

TEST(Selection, OneKindLeavesTheOtherTwoAlone) {
    LoadSelectionFixture();
    for (std::int32_t kind : {KindPositive, KindUncorrelated, KindNegative})
        Recompute(kind,
                  CorrelationChoices(kind).Items[CorrelationChoices(kind).DefaultItem].data());
    const TVectorInteger pos = PosList, posOrder = PosOrder;
    const TVectorInteger neg = NegList, negOrder = NegOrder;

    Recompute(KindUncorrelated, "0.05");
    EXPECT_EQ(NoCorrList, (TVectorInteger{4, 6, 10}));
    EXPECT_EQ(PosList, pos);
    EXPECT_EQ(PosOrder, posOrder);
    EXPECT_EQ(NegList, neg);
    EXPECT_EQ(NegOrder, negOrder);
}

// An empty selection shows nothing and keeps the former order; one hit gives order {0}.
TEST(Selection, EmptyAndSingleSelections) {
    LoadSelectionFixture();
    Recompute(KindPositive, "0.90");
    EXPECT_EQ(Recompute(KindPositive, "1.00"), (Lines{}));
    EXPECT_TRUE(PosList.empty());
    EXPECT_EQ(PosOrder, (TVectorInteger{1, 0, 2}));

    EXPECT_EQ(Recompute(KindPositive, "0.99", "0.0"), (Lines{"  0.990  -  X9"}));
    EXPECT_EQ(PosOrder, (TVectorInteger{0}));
}

TEST(Selection, ChosenDescriptorIsNeverListed) {
    LoadSelectionFixture();
    for (std::int32_t index = 0; index < DescriptorCount; ++index) {
        for (std::int32_t kind : {KindPositive, KindUncorrelated, KindNegative}) {
            // Thresholds that pass every correlation, the diagonal 1 included.
            const float threshold = kind == KindPositive ? -1.0f : 1.0f;
            ComputeSelection(index, kind, 0.0f, threshold);
            const TVectorInteger& list = SelectionList(kind);
            EXPECT_EQ(list.size(), static_cast<std::size_t>(DescriptorCount - 1));
            EXPECT_EQ(std::find(list.begin(), list.end(), index), list.end());
        }
    }
}

TEST(Selection, LinesUseTheLocaleSeparator) {
    LoadSelectionFixture();
    SetDecimalSeparator(',');
    const Lines lines = Recompute(KindNegative, "-0.90");
    SetDecimalSeparator('.');
    EXPECT_EQ(lines, (Lines{" -0,950  -  X8", " -0,900  -  X7"}));
}

// The fixed texts convert under either separator, and the defaults are the documented ones.
TEST(Selection, ThresholdChoices) {
    for (char separator : {'.', ','}) {
        SetDecimalSeparator(separator);
        for (const TThresholdChoices* choices : {&CorrelationChoices(1), &CorrelationChoices(2),
                                                 &CorrelationChoices(3), &EntropyChoices()})
            for (std::string_view item : choices->Items)
                EXPECT_NO_THROW(ReadSingle(item)) << item;
    }
    SetDecimalSeparator('.');
    EXPECT_EQ(CorrelationChoices(1).Items[CorrelationChoices(1).DefaultItem], "0.90");
    EXPECT_EQ(CorrelationChoices(2).Items[CorrelationChoices(2).DefaultItem], "0.10");
    EXPECT_EQ(CorrelationChoices(3).Items[CorrelationChoices(3).DefaultItem], "-0.90");
    EXPECT_EQ(EntropyChoices().Items[EntropyChoices().DefaultItem], "0.0");
}

TEST(Captions, TitleAndEntropyCaption) {
    LoadSelectionFixture(1);
    EXPECT_EQ(CorrelationTitle(1), "Tessaly for MIN matrix");
    EXPECT_EQ(CorrelationTitle(2), "Tessaly for MEAN matrix");
    EXPECT_EQ(CorrelationTitle(3), "Tessaly for MAX matrix");
    EXPECT_EQ(EntropyCaption(9), "Entropy =   0.823");
    MatrixKind = 3;
    EXPECT_EQ(EntropyCaption(9), "Entropy =   0.600");
}
