/*
 * Feeds small in-memory tables to ParseDescriptorTable and checks the symbols, the values and the
 * error text that come back. Accepted tables are read through At(row, column), where column 0 is
 * the first descriptor and not the molecule column. Refused tables mostly go through parseError,
 * which turns the exception into a string so that whole messages can be compared. The last test
 * reads from a path instead of a text, to check the message for a file that cannot be read.
 */
#include "builder/descriptor_table.h"
#include "data/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using namespace tessaly;

using tessaly::DescriptorTable;
using tessaly::ParseDescriptorTable;

namespace {

// Returns the message of the refusal, or "accepted" when nothing is thrown, so a table wrongly let
// through fails the comparison. An exception of another type is not caught here and fails the
// test.
std::string parseError(const std::string& text) {
    try {
        ParseDescriptorTable(text, "t.csv");
    } catch (const TessalyError& e) {
        return e.what();
    }
    return "accepted";
}

} // namespace

TEST(DescriptorTable, SeparatorComesFromTheHeader) {
    // A comma inside a tab-separated file is no separator, and the other way round.
    const DescriptorTable tabs = ParseDescriptorTable("id\tA,1\tB\nm1\t1\t2\n", "t.tsv");
    ASSERT_EQ(tabs.symbols, (std::vector<std::string>{"A,1", "B"}));
    EXPECT_EQ(tabs.At(0, 0), 1.0);

    // Quotes and the blanks around a field belong neither to a name nor to a number: the second
    // header field gives the symbol A, and " 1 " gives 1.0.
    const DescriptorTable commas =
        ParseDescriptorTable("\"id\", \"A\" ,B\r\nm1, 1 ,2\r\n", "t.csv");
    ASSERT_EQ(commas.moleculeColumn, "id");
    ASSERT_EQ(commas.symbols, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(commas.At(0, 0), 1.0);
    EXPECT_EQ(commas.At(0, 1), 2.0);
}

TEST(DescriptorTable, NumbersMissingValuesAndLineEnds) {
    // CR LF, a last line without its end, empty lines between rows, a quoted molecule name
    // holding the separator, and every spelling of a missing value.
    const std::string text = "mol,x,y,z\r\n"
                             "\"a, b\",1e-3,+.5,5.\r\n"
                             "\r\n"
                             "m2,,NaN,nan\n"
                             "m3,NA,na,nA\n"
                             "m4,-0.90,1E+2,\"7\"";
    const DescriptorTable table = ParseDescriptorTable(text, "t.csv");
    ASSERT_EQ(table.rows, 4u);
    EXPECT_EQ(table.lastLine, 6u);
    EXPECT_DOUBLE_EQ(table.At(0, 0), 1e-3);
    EXPECT_DOUBLE_EQ(table.At(0, 1), 0.5);
    EXPECT_DOUBLE_EQ(table.At(0, 2), 5.0);
    // Rows 1 and 2 are m2 and m3; an empty field and five spellings must all become NaN.
    for (std::size_t r = 1; r <= 2; ++r)
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_TRUE(std::isnan(table.At(r, c))) << r << "," << c;
    EXPECT_DOUBLE_EQ(table.At(3, 0), -0.9);
    EXPECT_DOUBLE_EQ(table.At(3, 1), 100.0);
    EXPECT_DOUBLE_EQ(table.At(3, 2), 7.0);
}

TEST(DescriptorTable, OneSeparatorAtTheEndOfALineAddsNoField) {
    const DescriptorTable table = ParseDescriptorTable("id\tA\tB\t\nm1\t1\t2\t\n", "t.tsv");
    // Were the field after the last tab kept, the header would have a third, empty symbol, which
    // the parser refuses.
    ASSERT_EQ(table.symbols, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(table.At(0, 1), 2.0);
}

TEST(DescriptorTable, CarriageReturnsAloneEndLines) {
    const DescriptorTable table = ParseDescriptorTable("id\tA\tB\rm1\t1\t2\rm2\t3\t4", "t.tsv");
    ASSERT_EQ(table.rows, 2u);
    EXPECT_EQ(table.At(1, 1), 4.0);
}

TEST(DescriptorTable, ExtremeMagnitudes) {
    const DescriptorTable table =
        ParseDescriptorTable("id,Ipc,tiny\nm,1.5e35,1e-400\nn,-1.7976931348623157e308,0\n", "t");
    EXPECT_EQ(table.At(0, 0), 1.5e35);
    EXPECT_EQ(table.At(0, 1), 0.0); // too small for a double: zero
    // The most negative finite double is still a value, while 1e400, beyond the range, is refused
    // in the test of bad input.
    EXPECT_EQ(table.At(1, 0), -1.7976931348623157e308);
}

TEST(DescriptorTable, ValuesAreTheCorrectlyRoundedDoubles) {
    // Short numbers take a quick path, others the general one; both must give the double
    // nearest to the text, as strtod does.
    std::mt19937_64 random(11);
    // The seed fixes the engine's sequence, but the distributions depend on the standard library.
    // The check holds for whatever numbers come out, since it compares with strtod on the same
    // text.
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-40, 40), form(0, 4), decimals(0, 9);
    std::string text = "id,v\n";
    std::vector<std::string> fields;
    char buffer[64];
    for (int i = 0; i < 20000; ++i) {
        // This is an integer division that truncates towards zero: the scale is a whole power of
        // ten from 1e-10 to 1e10, and exponents -3 to 3 all give 1.
        const double v = mantissa(random) * std::pow(10.0, exponent(random) / 4);
        switch (form(random)) {
        case 0:
            std::snprintf(buffer, sizeof buffer, "%.*f", decimals(random), v);
            break;
        case 1:
            std::snprintf(buffer, sizeof buffer, "%.17g", v);
            break;
        case 2:
            std::snprintf(buffer, sizeof buffer, "%.*e", decimals(random), v * 1e20);
            break;
        case 3:
            std::snprintf(buffer, sizeof buffer, "%.*E", decimals(random), v * 1e-20);
            break;
        default:
            // These integers can come close to 1e17, so their digits can exceed 2^53, about 9e15,
            // up to which a double holds every integer.
            std::snprintf(buffer, sizeof buffer, "%.0f", std::floor(v * 1e6));
            break;
        }
        fields.emplace_back(buffer);
        text += "m," + fields.back() + "\n";
    }
    const DescriptorTable table = ParseDescriptorTable(text, "t.csv");
    ASSERT_EQ(table.rows, fields.size());
    // Equality is exact, so a result one step away from the nearest double fails. Only the sign of
    // a zero goes unnoticed, because -0.0 equals 0.0.
    for (std::size_t r = 0; r < fields.size(); ++r)
        ASSERT_EQ(table.At(r, 0), std::strtod(fields[r].c_str(), nullptr)) << fields[r];
}

TEST(DescriptorTable, BadInputNamesFileLineAndColumn) {
    struct Case {
        const char* text;
        const char* message;
    };
    // For a wrong field count, the column named is the first one missing or the first one too
    // many: 2 fields against 3 give column 3, 5 fields give column 4. Empty lines count towards
    // the line number. Plain strtod would take "inf", "-nan" and "0x10", so these cases pin down
    // that the table's number syntax is narrower.
    const Case cases[] = {
        {"", "t.csv, line 1: the table has no header row"},
        {"\n\n", "t.csv, line 1: the table has no header row"},
        {"id,A,B\nm1,1\n", "t.csv, line 2, column 3: the row has 2 fields where the header has 3"},
        {"id,A,B\nm1,1,2\n\nm3\n",
         "t.csv, line 4, column 2: the row has 1 field where the header has 3"},
        {"id,A,B\nm1,1,2,3,4\n",
         "t.csv, line 2, column 4: the row has 5 fields where the header has 3"},
        {"id,A,B\nm1,1,2,,\n",
         "t.csv, line 2, column 4: the row has 5 fields where the header has 3"},
        {"id,A,B\nm1,1,abc\n", "t.csv, line 2, column 3: \"abc\" is not a number"},
        {"id,A,B\nm1,0.5x,1\n", "t.csv, line 2, column 2: \"0.5x\" is not a number"},
        {"id,A,B\nm1,1,inf\n", "t.csv, line 2, column 3: \"inf\" is not a number"},
        {"id,A,B\nm1,-nan,1\n", "t.csv, line 2, column 2: \"-nan\" is not a number"},
        {"id,A,B\nm1,1e400,1\n", "t.csv, line 2, column 2: \"1e400\" is not a number"},
        {"id,A,B\nm1,0x10,1\n", "t.csv, line 2, column 2: \"0x10\" is not a number"},
        {"id,A,B\nm1,+-1,1\n", "t.csv, line 2, column 2: \"+-1\" is not a number"},
        {"id,A,B\nm1,1;5,1\n", "t.csv, line 2, column 2: \"1;5\" is not a number"},
        {"id,A,B,A\n", "t.csv, line 1, column 4: the descriptor symbol \"A\" is already used in "
                       "column 2"},
        {"id,A,,B\n", "t.csv, line 1, column 3: the descriptor symbol is empty"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseError(c.text), c.message) << c.text;
}

TEST(DescriptorTable, EarliestBadRowIsReportedAcrossBlocks) {
    // Rows are parsed in blocks on several threads; the message must still be the first fault.
    std::string text = "id,A\n";
    for (int i = 0; i < 5000; ++i)
        text += "m," + std::string(i == 1500 || i == 4000 ? "x" : "1") + "\n";
    EXPECT_EQ(parseError(text), "t.csv, line 1502, column 2: \"x\" is not a number");
}

TEST(DescriptorTable, UnreadableFileIsNamed) {
    try {
        tessaly::ReadDescriptorTable("no/such/table.csv");
        // Without this, a call that throws nothing would let the test pass.
        FAIL() << "accepted";
    } catch (const TessalyError& e) {
        EXPECT_EQ(std::string(e.what()), "no/such/table.csv: the table cannot be read");
    }
}
