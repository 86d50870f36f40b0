/*
 * Checks how a row of a result list becomes the texts of a detail report. The lists are recomputed
 * on the small fixture folder around descriptor 0, or made by hand where a test needs a particular
 * descriptor. A row number is then resolved through the list to a descriptor, whose name, entropy
 * and correlation are compared as formatted text.
 */
#include "analysis/detail_report.h"
#include "selection_fixture.h"

#include <gtest/gtest.h>

#include <array>

using namespace tessaly;

namespace {

// The order gives RowCase's list number its meaning: 0 positive, 1 uncorrelated, 2 negative.
std::array<ResultList, 3> RecomputeAll(const DataFolder& data) {
    return {Recompute(data, ResultKind::Positive, "0.90"),
            Recompute(data, ResultKind::Uncorrelated, "0.10"),
            Recompute(data, ResultKind::Negative, "-0.90")};
}

std::optional<std::string> TitleAt(const DataFolder& data, const ResultList& list,
                                   std::int32_t row) {
    if (const std::optional<DetailReport> report = ComposeReport(data, list, row))
        return report->title;
    return std::nullopt;
}

struct RowCase {
    std::size_t list;
    std::int32_t row;
    const char* title;
};

} // namespace

// Rows resolve through the display order: row 0 of the positive list is X2, the strongest.
TEST(Report, RowsResolveThroughTheDisplayOrder) {
    const DataFolder data = SelectionFixture();
    const auto lists = RecomputeAll(data);
    // X9 at 0.99 is missing from the positive list because its mean entropy 0.1 is under 0.2,
    // while X8, exactly at 0.2, is listed. X1 and X3 tie at 0.90 and keep their descriptor order;
    // the uncorrelated rows run from 0.05 down to -0.10 by signed value.
    const RowCase cases[] = {
        {0, 0, " Descriptor : X2"}, {0, 1, " Descriptor : X1"},  {0, 2, " Descriptor : X3"},
        {1, 0, " Descriptor : X4"}, {1, 1, " Descriptor : X10"}, {1, 2, " Descriptor : X6"},
        {1, 3, " Descriptor : X5"}, {2, 0, " Descriptor : X8"},  {2, 1, " Descriptor : X7"},
    };
    for (const RowCase& c : cases)
        EXPECT_EQ(TitleAt(data, lists[c.list], c.row), c.title)
            << "list " << c.list << " row " << c.row;
}

// No selected row (-1), a row past the end, and an empty list resolve to nothing.
TEST(Report, RowsOutsideTheShownLinesResolveToNothing) {
    const DataFolder data = SelectionFixture();
    const ResultList positive = Recompute(data, ResultKind::Positive, "0.90");
    EXPECT_EQ(TitleAt(data, positive, -1), std::nullopt);
    EXPECT_EQ(TitleAt(data, positive, 3), std::nullopt);
    // At 1.00 the list is empty although X0's diagonal entry is 1: the chosen descriptor is not
    // listed as its own result.
    EXPECT_EQ(TitleAt(data, Recompute(data, ResultKind::Positive, "1.00"), 0), std::nullopt);
}

// Row s, column d, signed: X2 is listed at 0.950 (row 2, column 0) but reported at 0.200.
TEST(Report, TextsOfTheReport) {
    const DataFolder data = SelectionFixture();
    const ResultList positive = Recompute(data, ResultKind::Positive, "0.90");
    const DetailReport x2 = *ComposeReport(data, positive, 0);
    EXPECT_EQ(x2.title, " Descriptor : X2");
    EXPECT_EQ(x2.nameLine, "Name : Full name of X2");
    EXPECT_EQ(x2.entropyLine, "entropy =   0.300");
    EXPECT_EQ(x2.correlationLine, "correlation with X0 =   0.200");

    // Lists made by hand to reach descriptors that no threshold lists.
    const auto report = [&](std::int32_t chosen, std::int32_t d) {
        // The line text can stay empty, since the report takes its figures from data.
        return *ComposeReport(data, ResultList{ResultKind::Positive, chosen, {d}, {""}}, 0);
    };
    EXPECT_EQ(report(0, 6).correlationLine, "correlation with X0 =  -0.050");
    // -0.0003 rounds to zero at three decimals but keeps its minus sign.
    EXPECT_EQ(report(0, 11).correlationLine, "correlation with X0 =  -0.000");
    EXPECT_EQ(report(0, 3).nameLine, "Name : ");
    EXPECT_EQ(report(2, 0).correlationLine, "correlation with X2 =   0.950");
}

// X9 has three different entropies, 0.8234, 0.1 and 0.6, so the figure shows which one was taken.
TEST(Report, EntropyLineFollowsTheLoadedMatrix) {
    const std::pair<MatrixKind, const char*> cases[] = {
        {MatrixKind::Minimum, "entropy =   0.823"},
        {MatrixKind::Mean, "entropy =   0.100"},
        {MatrixKind::Maximum, "entropy =   0.600"},
    };
    for (const auto& [kind, expected] : cases) {
        const DataFolder data = SelectionFixture(kind);
        const DetailReport report =
            *ComposeReport(data, ResultList{ResultKind::Positive, 0, {9}, {""}}, 0);
        EXPECT_EQ(report.entropyLine, expected);
    }
}

// Every figure of the card takes the locale's separator, the pair's line too; the note names
// the entropy the line shows.
TEST(Report, FiguresFollowTheDecimalSeparatorAndTheEntropyIsNamed) {
    // The fixture fills one matrix only. The pair line shows all three, so the other two get
    // copies, which makes the spread 0.
    DataFolder data = SelectionFixture(MatrixKind::Maximum);
    for (MatrixKind kind : {MatrixKind::Minimum, MatrixKind::Mean})
        data.matrices[KindIndex(kind)] = data.Matrix(MatrixKind::Maximum);
    const struct {
        char separator;
        const char* entropy;
        const char* correlation;
        const char* pair;
    } cases[] = {
        {'.', "entropy =   0.500", "correlation with X0 =   0.200",
         "min 0.200  mean 0.200  max 0.200  spread 0.000"},
        {',', "entropy =   0,500", "correlation with X0 =   0,200",
         "min 0,200  mean 0,200  max 0,200  spread 0,000"},
    };
    for (const auto& c : cases) {
        // Set only after the fixture is built, because its number texts use a point.
        SetDecimalSeparator(c.separator);
        const DetailReport report =
            *ComposeReport(data, ResultList{ResultKind::Positive, 0, {2}, {""}}, 0);
        EXPECT_EQ(report.entropyLine, c.entropy);
        EXPECT_EQ(report.correlationLine, c.correlation);
        EXPECT_EQ(report.pairLine, c.pair);
        EXPECT_EQ(report.entropyNote, "(max matrix)");
        EXPECT_EQ(report.chosen, 0);
        EXPECT_EQ(report.descriptor, 2);
        EXPECT_TRUE(report.datasetLines.empty());
    }
    // The separator outlives the test and is a comma after the last case, which would change the
    // texts of later tests.
    SetDecimalSeparator('.');
}
