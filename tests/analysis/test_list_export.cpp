#include "analysis/list_export.h"
#include "selection_fixture.h"

#include <gtest/gtest.h>

using namespace tessaly;

// Under the mean matrix at entropy "0.2" the negative list is X8 (-0.95, entropy 0.2) then
// X7 (-0.90); the positive list is X2, X1, X3 (X3 has no name).
TEST(ListExport, LinesAndTsvOfSelectedOrAllRows) {
    DataFolder data = SelectionFixture();
    const ResultList negative = Recompute(data, ResultKind::Negative, "-0.90");
    EXPECT_EQ(ListLinesText(negative, {}), " -0.950  -  X8\n -0.900  -  X7\n");
    EXPECT_EQ(ListLinesText(negative, {1}), " -0.900  -  X7\n");
    EXPECT_EQ(ListTsv(data, negative, {}), "symbol\tcorrelation\tentropy\tname\n"
                                           "X8\t-0.9500\t0.2000\tFull name of X8\n"
                                           "X7\t-0.9000\t0.5000\tFull name of X7\n");
    // Rows that name no line are left out; a list with none gives the header alone.
    EXPECT_EQ(ListTsv(data, negative, {5, -1}), "symbol\tcorrelation\tentropy\tname\n");
    EXPECT_EQ(ListLinesText(Recompute(data, ResultKind::Negative, "-1.00"), {}), "");
}

// The line's correlation is row j, column chosen; the detail card's other direction differs for
// X2, so the TSV must show what the line shows.
TEST(ListExport, TsvKeepsFourFieldsAndTheLinesCorrelation) {
    DataFolder data = SelectionFixture();
    data.descriptors[1].fullName = "two\twords\r\nand a line";
    const ResultList positive = Recompute(data, ResultKind::Positive, "0.90");
    EXPECT_EQ(ListTsv(data, positive, {}), "symbol\tcorrelation\tentropy\tname\n"
                                           "X2\t0.9500\t0.3000\tFull name of X2\n"
                                           "X1\t0.9000\t0.5000\ttwo words  and a line\n"
                                           "X3\t0.9000\t0.5000\t\n");
}

TEST(ListExport, FileNames) {
    DataFolder data = SelectionFixture();
    EXPECT_EQ(ListFileName(data, Recompute(data, ResultKind::Uncorrelated, "0.10")),
              "X0-uncorrelated.tsv");
    data.descriptors[0].symbol = "a/b c\\d";
    EXPECT_EQ(ListFileName(data, Recompute(data, ResultKind::Negative, "-0.90")),
              "a_b_c_d-negative.tsv");
}

TEST(ListExport, CountCaptions) {
    struct Case {
        ResultKind kind;
        std::size_t shown, candidates;
        const char *threshold, *entropy, *expected;
    } cases[] = {
        {ResultKind::Positive, 4, 11, "0.90", "0.0", "4 of 11 pass correlation >= 0.90"},
        {ResultKind::Negative, 0, 426, "-0.90", "0.0", "0 of 426 pass correlation <= -0.90"},
        {ResultKind::Uncorrelated, 2, 11, "0.10", "0.3",
         "2 of 11 pass |correlation| <= 0.10, std. entropy >= 0.3"},
        {ResultKind::Positive, 0, 0, "1.00", "0,0", "0 of 0 pass correlation >= 1.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListCountCaption(c.kind, c.shown, c.candidates, c.threshold, c.entropy),
                  c.expected);
}
