#include "analysis/captions.h"
#include "analysis/selection.h"
#include "analysis/thresholds.h"
#include "selection_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tessaly;

using Lines = std::vector<std::string>;
using Numbers = std::vector<std::int32_t>;

// Lists hold column 0 of rows j (so X2 is in and X11 is not) without X0 itself; X8 sits
// exactly at the entropy threshold and X9 under it for the mean matrix.
TEST(Selection, DefaultThresholdsOnTheFixture) {
    const DataFolder data = SelectionFixture();
    const ResultList positive = Recompute(data, ResultKind::Positive, "0.90");
    EXPECT_EQ(positive.lines, (Lines{"  0.950  -  X2", "  0.900  -  X1", "  0.900  -  X3"}));
    EXPECT_EQ(positive.descriptors, (Numbers{2, 1, 3}));
    EXPECT_EQ(positive.chosen, 0);

    // Keys are magnitudes: +0.05 and -0.05 share one block, ordered as the index sort leaves
    // it (X10 before X6, which a stable sort would not give); -0.10 meets the threshold.
    const ResultList uncorrelated = Recompute(data, ResultKind::Uncorrelated, "0.10");
    EXPECT_EQ(uncorrelated.lines,
              (Lines{"  0.050  -  X4", "  0.050  -  X10", " -0.050  -  X6", " -0.100  -  X5"}));
    EXPECT_EQ(uncorrelated.descriptors, (Numbers{4, 10, 6, 5}));

    const ResultList negative = Recompute(data, ResultKind::Negative, "-0.90");
    EXPECT_EQ(negative.lines, (Lines{" -0.950  -  X8", " -0.900  -  X7"}));
    EXPECT_EQ(negative.descriptors, (Numbers{8, 7}));
    // The selection step alone keeps the descriptor order.
    EXPECT_EQ(
        ComputeSelection(data, 0, ResultKind::Uncorrelated, ReadSingle("0.2"), ReadSingle("0.10")),
        (Numbers{4, 5, 6, 10}));
}

// The candidate's entropy for the folder's matrix decides: X9 passes under the minimum and
// maximum matrices, X8 only under the mean one.
TEST(Selection, EntropyFollowsTheLoadedMatrix) {
    const auto selected = [](const DataFolder& data, ResultKind kind, const char* threshold,
                             const char* entropy = "0.2") {
        return ComputeSelection(data, 0, kind, ReadSingle(entropy), ReadSingle(threshold));
    };
    for (MatrixKind kind : {MatrixKind::Minimum, MatrixKind::Maximum}) {
        const DataFolder data = SelectionFixture(kind);
        EXPECT_EQ(selected(data, ResultKind::Positive, "0.90"), (Numbers{1, 2, 3, 9}));
        EXPECT_EQ(selected(data, ResultKind::Negative, "-0.90"), (Numbers{7}));
    }
    const DataFolder mean = SelectionFixture(MatrixKind::Mean);
    EXPECT_EQ(selected(mean, ResultKind::Positive, "0.90", "0.0"), (Numbers{1, 2, 3, 9}));
    EXPECT_EQ(selected(mean, ResultKind::Positive, "0.90", "0.3"), (Numbers{1, 2, 3}));
    EXPECT_EQ(selected(mean, ResultKind::Positive, "0.90", "0.4"), (Numbers{1, 3}));
}

struct ThresholdCase {
    ResultKind kind;
    const char* threshold;
    const char* value;
    bool listed;
};

// Equality passes in all three tests; the values are read the way the matrix file is read.
TEST(Selection, ThresholdsAreMetByEquality) {
    constexpr ResultKind P = ResultKind::Positive;
    constexpr ResultKind U = ResultKind::Uncorrelated;
    constexpr ResultKind N = ResultKind::Negative;
    const ThresholdCase cases[] = {
        {P, "0.90", "0.90", true},    {P, "0.90", "0.8999", false},
        {P, "1.00", "1.00", true},    {P, "1.00", "0.9999", false},
        {U, "0.10", "0.10", true},    {U, "0.10", "-0.10", true},
        {U, "0.10", "0.1001", false}, {U, "0.10", "-0.1001", false},
        {N, "-0.90", "-0.90", true},  {N, "-0.90", "-0.8999", false},
        {N, "-1.00", "-1.00", true},  {N, "-1.00", "-0.9999", false},
    };
    for (const ThresholdCase& c : cases) {
        DataFolder data = SelectionFixture();
        data.matrices[KindIndex(data.kind)](1, 0) = ReadSingle(c.value);
        const Numbers listed = Recompute(data, c.kind, c.threshold).descriptors;
        EXPECT_EQ(std::find(listed.begin(), listed.end(), 1) != listed.end(), c.listed)
            << "kind " << static_cast<int>(c.kind) << " threshold " << c.threshold << " value "
            << c.value;
    }
}

TEST(Selection, EmptyAndSingleSelections) {
    const DataFolder data = SelectionFixture();
    const ResultList none = Recompute(data, ResultKind::Positive, "1.00");
    EXPECT_TRUE(none.lines.empty());
    EXPECT_TRUE(none.descriptors.empty());

    const ResultList one = Recompute(data, ResultKind::Positive, "0.99", "0.0");
    EXPECT_EQ(one.lines, (Lines{"  0.990  -  X9"}));
    EXPECT_EQ(one.descriptors, (Numbers{9}));
}

TEST(Selection, ChosenDescriptorIsNeverListed) {
    const DataFolder data = SelectionFixture();
    for (std::int32_t chosen = 0; chosen < data.Count(); ++chosen) {
        for (ResultKind kind : kResultKinds) {
            // Thresholds that pass every correlation, the diagonal 1 included.
            const float threshold = kind == ResultKind::Positive ? -1.0f : 1.0f;
            const Numbers list = ComputeSelection(data, chosen, kind, 0.0f, threshold);
            EXPECT_EQ(list.size(), static_cast<std::size_t>(data.Count() - 1));
            EXPECT_EQ(std::find(list.begin(), list.end(), chosen), list.end());
        }
    }
}

TEST(Selection, LinesUseTheLocaleSeparator) {
    const DataFolder data = SelectionFixture();
    SetDecimalSeparator(',');
    const Lines lines = Recompute(data, ResultKind::Negative, "-0.90").lines;
    SetDecimalSeparator('.');
    EXPECT_EQ(lines, (Lines{" -0,950  -  X8", " -0,900  -  X7"}));
}

// The fixed texts convert under either separator, and the defaults are the documented ones.
TEST(Selection, ThresholdChoices) {
    const ThresholdChoices* all[] = {&CorrelationChoices(ResultKind::Positive),
                                     &CorrelationChoices(ResultKind::Uncorrelated),
                                     &CorrelationChoices(ResultKind::Negative), &EntropyChoices()};
    for (char separator : {'.', ','}) {
        SetDecimalSeparator(separator);
        for (const ThresholdChoices* choices : all)
            for (std::string_view item : choices->items)
                EXPECT_NO_THROW(ReadSingle(item)) << item;
    }
    SetDecimalSeparator('.');
    const char* defaults[] = {"0.90", "0.10", "-0.90", "0.0"};
    for (std::size_t i = 0; i < std::size(all); ++i)
        EXPECT_EQ(all[i]->items[static_cast<std::size_t>(all[i]->defaultItem)], defaults[i]);
    const Thresholds thresholds = DefaultThresholds();
    EXPECT_EQ(thresholds.For(ResultKind::Positive), ReadSingle("0.90"));
    EXPECT_EQ(thresholds.For(ResultKind::Uncorrelated), ReadSingle("0.10"));
    EXPECT_EQ(thresholds.For(ResultKind::Negative), ReadSingle("-0.90"));
    EXPECT_EQ(thresholds.entropy, 0.0f);
}

TEST(Captions, TitleAndEntropyCaption) {
    EXPECT_EQ(CorrelationTitle(MatrixKind::Minimum), "Tessaly for MIN matrix");
    EXPECT_EQ(CorrelationTitle(MatrixKind::Mean), "Tessaly for MEAN matrix");
    EXPECT_EQ(CorrelationTitle(MatrixKind::Maximum), "Tessaly for MAX matrix");
    EXPECT_EQ(EntropyCaption(SelectionFixture(MatrixKind::Minimum), 9), "Entropy =   0.823");
    EXPECT_EQ(EntropyCaption(SelectionFixture(MatrixKind::Maximum), 9), "Entropy =   0.600");
}
