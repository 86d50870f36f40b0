/*
 * Checks that the table reader gives the same rows however the text reaches it: from memory, from
 * a file in pieces, after a rewind and through its fast cell readings. The large tables are
 * drained by readAll(), which calls Next() until it returns false and folds the cells into
 * digests, so that two readings can be compared without keeping their values. A reader is used up
 * after such a pass and has to be rewound before the next one. Cell values are compared by their
 * bits, since NaN is unequal to itself and -0 equals 0 when compared as doubles.
 */
#include "builder/table_reader.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace tessaly;

namespace {

// What one full pass over a table leaves behind for comparison. Two passes agree when all the
// fields do, wherever their chunks were cut.
struct Reading {
    std::size_t rows = 0, lastLine = 0;
    std::uint64_t values = 0, names = 0; // digests, whatever the chunks
    double fraction = 0.0;
};

// Drains the reader from its present position. The count of rows starts at 0, so the reader must
// stand at its first row, or the check of firstRow fails.
Reading readAll(TableReader& reader) {
    Reading reading;
    TableChunk chunk;
    while (reader.Next(chunk)) {
        EXPECT_EQ(chunk.firstRow, reading.rows);
        // The values of a chunk lie in one block of rows times symbols.
        for (std::size_t k = 0; k < chunk.rows * reader.Symbols().size(); ++k) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, chunk.values.data() + k, sizeof bits);
            // The product makes the digest depend on the order of the values, and unsigned
            // overflow simply wraps. The digest is carried over from chunk to chunk, so the place
            // of a cut does not change it.
            reading.values = reading.values * 1099511628211u + bits;
        }
        for (const std::string& name : chunk.names)
            reading.names = reading.names * 31 + name.size();
        reading.rows += chunk.rows;
    }
    reading.lastLine = reader.LastLine();
    reading.fraction = reader.Fraction();
    return reading;
}

} // namespace

TEST(TableReader, AFileReadInPiecesGivesWhatItsTextInMemoryGives) {
    // Pieces of the file are read while the ones before are parsed: lines cut between pieces, a
    // line longer than a piece and blank lines before the header must read as the whole text.
    std::string text = "\n  \n\nid\tA\tB\n";
    const int rows = 1'500'000;
    for (int r = 0; r < rows; ++r) {
        // The name in row 700,000 is 20 MiB long; the others look like "m5".
        const std::string name =
            r == 700'000 ? std::string(20 << 20, 'x') : "m" + std::to_string(r);
        // Row 100 reads 100.25 and -3.5, since 100 % 97 is 3.
        text += name + "\t" + std::to_string(r) + ".25\t-" + std::to_string(r % 97) + ".5\n";
    }
    TempDir dir;
    dir.write("t.tsv", text);
    TableReadOptions options;
    options.moleculeNames = true;

    TableReader inMemory(text, "t.tsv", options);
    const Reading expected = readAll(inMemory);
    EXPECT_EQ(expected.rows, static_cast<std::size_t>(rows));
    // Three blank lines and the header come before the first row, so row n is on line n + 4.
    EXPECT_EQ(expected.lastLine, static_cast<std::size_t>(rows) + 4);

    TableReader file(dir.file("t.tsv"), options);
    // The second pass shows that Rewind() works after the end of the file has been reached.
    for (int pass = 0; pass < 2; ++pass) {
        const Reading read = readAll(file);
        EXPECT_EQ(read.rows, expected.rows);
        EXPECT_EQ(read.lastLine, expected.lastLine);
        EXPECT_EQ(read.values, expected.values);
        EXPECT_EQ(read.names, expected.names);
        EXPECT_DOUBLE_EQ(read.fraction, 1.0);
        file.Rewind();
    }
}

TEST(TableReader, RewindingHalfwayStartsOverAtTheFirstRow) {
    std::string text = "id,A\n";
    // A holds the row's own number, so a value tells which row it came from.
    for (int r = 0; r < 2'000'000; ++r)
        text += "m," + std::to_string(r) + "\n";
    TempDir dir;
    dir.write("t.csv", text);
    TableReader file(dir.file("t.csv"), {});
    TableChunk chunk;
    ASSERT_TRUE(file.Next(chunk));
    ASSERT_TRUE(file.Next(chunk)); // a piece is being read ahead now
    file.Rewind();
    ASSERT_TRUE(file.Next(chunk));
    EXPECT_EQ(chunk.firstRow, 0u);
    EXPECT_EQ(chunk.values[0], 0.0);
    // With one column, the value at place k is row k's. The last value equals rows - 1 only if the
    // chunk starts at the first row and nothing of the piece read ahead slipped in.
    EXPECT_EQ(chunk.values[chunk.rows - 1], static_cast<double>(chunk.rows - 1));
}

TEST(TableReader, EveryCellReadsAsTheGeneralReadingOfItsText) {
    // The fast readings (short numbers, cells that can only be text) give the general reading's
    // bits, text marker included, with either decimal mark.
    std::vector<std::string> cells = {"nan",
                                      "NA",
                                      "None",
                                      "null",
                                      "N/A",
                                      "true",
                                      "False",
                                      "inf",
                                      "-Infinity",
                                      "e5",
                                      "E-3",
                                      "1e5",
                                      "-0",
                                      "0.1",
                                      "12.3456",
                                      "-7.25",
                                      ".5",
                                      "5.",
                                      "1.5e-3",
                                      "C1=CC=CC=C1",
                                      "?",
                                      "-0.0000",
                                      "0,5",
                                      "-0,0000",
                                      "1.234,5",
                                      "1,5e3",
                                      "1e22",
                                      "1e23",
                                      "1e308",
                                      "1e309",
                                      "-1e-400",
                                      "4.9e-324",
                                      "9007199254740993",
                                      "0.30000000000000004",
                                      "123456789012345678901234567890.5",
                                      "1." + std::string(40, '9')};
    // Adds 52 cells from "a1.5" to "Z1.5", among them the letters that begin words such as nan,
    // inf and true, where a shortcut by first letter could go wrong.
    for (char c = 'a'; c <= 'z'; ++c)
        for (const char letter : {c, static_cast<char>(c - 'a' + 'A')})
            cells.push_back(std::string(1, letter) + "1.5");
    // All cells go into a single row, so cell k is column k and values[k]. Tabs part them because
    // several cells hold commas.
    std::string header = "id", row = "m";
    for (std::size_t k = 0; k < cells.size(); ++k) {
        header += "\tc" + std::to_string(k);
        row += "\t" + cells[k];
    }
    const std::string text = header + "\n" + row + "\n";
    for (const bool comma : {false, true}) {
        TableReadOptions options;
        options.decimalComma = comma;
        TableReader reader(text, "t.tsv", options);
        TableChunk chunk;
        ASSERT_TRUE(reader.Next(chunk));
        const CellRules rules{reader.Format(), {}};
        // Makes sure that the reader took the mark it was told to use; otherwise both sides could
        // agree under the wrong mark.
        ASSERT_EQ(rules.format.decimalComma, comma);
        for (std::size_t k = 0; k < cells.size(); ++k) {
            std::uint64_t read = 0, general = 0;
            // The rules carry the reader's own format, so both readings work under the same
            // decimal mark.
            const double expected = ReadCell(cells[k], rules);
            std::memcpy(&read, chunk.values.data() + k, sizeof read);
            std::memcpy(&general, &expected, sizeof general);
            EXPECT_EQ(read, general) << cells[k] << (comma ? " with decimal commas" : "");
        }
    }
}
