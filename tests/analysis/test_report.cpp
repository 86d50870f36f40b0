#include "analysis/report.h"
#include "selectionfixture.h"

#include <gtest/gtest.h>

namespace {

void RecomputeAll() {
    Recompute(KindPositive, "0.90");
    Recompute(KindUncorrelated, "0.10");
    Recompute(KindNegative, "-0.90");
}

} // namespace

struct RowCase {
    std::int32_t kind;
    std::int32_t row;
    std::int32_t descriptor;
};

// Rows resolve through the display order: row 0 of the positive list is X2, not PosList[0].
TEST(Report, RowsResolveThroughTheDisplayOrder) {
    LoadSelectionFixture();
    RecomputeAll();
    const RowCase cases[] = {
        {1, 0, 2}, {1, 1, 1}, {1, 2, 3}, {2, 0, 4}, {2, 1, 10},
        {2, 2, 6}, {2, 3, 5}, {3, 0, 8}, {3, 1, 7},
    };
    for (const RowCase& c : cases)
        EXPECT_EQ(DescriptorAtRow(c.kind, c.row), c.descriptor)
            << "kind " << c.kind << " row " << c.row;
}

// No selected row (-1), a row past the end, and an empty list whose order is left over from
// an earlier computation resolve to nothing.
TEST(Report, RowsOutsideTheShownLinesResolveToNothing) {
    LoadSelectionFixture();
    RecomputeAll();
    EXPECT_EQ(DescriptorAtRow(KindPositive, -1), std::nullopt);
    EXPECT_EQ(DescriptorAtRow(KindPositive, 3), std::nullopt);
    Recompute(KindPositive, "1.00");
    ASSERT_FALSE(PosOrder.empty());
    EXPECT_EQ(DescriptorAtRow(KindPositive, 0), std::nullopt);
}

// Row s, column d, signed: X2 is listed at 0.950 (row 2, column 0) but reported at 0.200.
TEST(Report, TextsOfTheReport) {
    LoadSelectionFixture();
    const TDescReport x2 = ComposeReport(2, 0);
    EXPECT_EQ(x2.Title, " Descriptor : X2");
    EXPECT_EQ(x2.NameLine, "Name : Full name of X2");
    EXPECT_EQ(x2.EntropyLine, "entropy =   0.300");
    EXPECT_EQ(x2.CorrelationLine, "correlation with X0 =   0.200");

    EXPECT_EQ(ComposeReport(6, 0).CorrelationLine, "correlation with X0 =  -0.050");
    EXPECT_EQ(ComposeReport(11, 0).CorrelationLine, "correlation with X0 =  -0.000");
    EXPECT_EQ(ComposeReport(3, 0).NameLine, "Name : ");
    EXPECT_EQ(ComposeReport(0, 2).CorrelationLine, "correlation with X2 =   0.950");
}

TEST(Report, EntropyLineFollowsTheLoadedMatrix) {
    const char* expected[] = {"entropy =   0.823", "entropy =   0.100", "entropy =   0.600"};
    for (int kind = 1; kind <= 3; ++kind) {
        LoadSelectionFixture(kind);
        EXPECT_EQ(ComposeReport(9, 0).EntropyLine, expected[kind - 1]);
    }
}
