/*
 * Follows a data folder's about.txt through to an export of its source table. SourceTablesOf turns
 * the parsed lines into a SourceTables, and ExportColumns reads the tables listed there from disk
 * and hands the output to a callback in pieces. The export tests fill in a SourceTables by hand,
 * write small tables to a temporary folder and compare the whole output. Failures arrive as
 * TessalyError, and their exact text is checked, including the path at the end.
 */
#include "analysis/source_columns.h"
#include "data/about_file.h"
#include "data/errors.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace tessaly;

namespace {

// Joins the pieces as they arrive, so the tests don't depend on where the exporter cuts its
// output.
std::string Exported(const SourceTables& sources, const std::vector<std::string>& symbols,
                     char delimiter = ',') {
    std::string out;
    ExportColumns(sources, symbols, delimiter, [&](std::string_view piece) { out += piece; });
    return out;
}

// A missing failure comes back as "no error" and shows up as a text mismatch. Exceptions of other
// types pass through and fail the test.
std::string ExportError(const SourceTables& sources, const std::vector<std::string>& symbols) {
    try {
        Exported(sources, symbols);
    } catch (const TessalyError& e) {
        return e.what();
    }
    return "no error";
}

TEST(SourceTablesOf, ReadsWhatTheBuildWrote) {
    const SourceTables two = SourceTablesOf(ParseAboutText("tables = a.csv, b.csv\n"
                                                           "table 1 path = /d/a.csv\n"
                                                           "table 2 path = /d/b.csv\n"
                                                           "split = files\n"
                                                           "dataset 1 = a\n"
                                                           "dataset 2 = b\n"
                                                           "identifiers = SMILES, name\n"
                                                           "delimiter = semicolon\n"),
                                            "/f/about.txt");
    // Must stop the test on failure, since tables[1] is read next.
    ASSERT_EQ(two.tables.size(), 2u);
    EXPECT_EQ(two.tables[1].path, "/d/b.csv");
    EXPECT_EQ(two.tables[1].dataset, "b");
    EXPECT_EQ(two.identifiers, (std::vector<std::string>{"SMILES", "name"}));
    EXPECT_EQ(two.delimiter, ';');
    // With "split = files" the dataset comes from the table a row is in, so no column is named for
    // it.
    EXPECT_TRUE(two.datasetColumn.empty());

    const SourceTables grouped = SourceTablesOf(
        ParseAboutText("table = t.tsv\ntable 1 path = /d/t.tsv\nsplit = column series\n"
                       "identifiers = SMILES, series\n"),
        "/f/about.txt");
    EXPECT_EQ(grouped.datasetColumn, "series");
    // "series" is listed among the identifiers too but is taken out, because the export writes the
    // dataset column separately and would otherwise show it twice.
    EXPECT_EQ(grouped.identifiers, std::vector<std::string>{"SMILES"});
    EXPECT_EQ(grouped.tables[0].dataset, "");
    // No delimiter line leaves 0. The export tests below don't set one either, yet read comma, tab
    // and semicolon tables.
    EXPECT_EQ(grouped.delimiter, 0);
}

TEST(SourceTablesOf, SaysWhyThereIsNoTable) {
    const struct {
        const char* about;
        const char* message;
    } cases[] = {
        {nullptr, "The data folder has no about.txt to say which table it was built from "
                  "(/f/about.txt)"},
        {"molecule files = a.smi, b.sdf\n",
         "The data folder was built from molecule files and its descriptor table was not kept; "
         "tessaly-build --write-table keeps it (/f/about.txt)"},
        {"table = t.tsv\n", "about.txt does not say where the table this data folder was built "
                            "from is; the folder built again names it (/f/about.txt)"},
    };
    for (const auto& c : cases) {
        // A null text stands for a folder without about.txt, which is an empty AboutFile here.
        const AboutFile about = c.about ? ParseAboutText(c.about) : AboutFile{};
        try {
            SourceTablesOf(about, "/f/about.txt");
            ADD_FAILURE() << "no error for " << (c.about ? c.about : "no about.txt");
        } catch (const TessalyError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ExportColumns, IdentifiersThenTheChosenColumnsInTheirOrder) {
    TempDir dir;
    // One table with several edge cases: a byte order mark that must not stick to "id", CRLF line
    // ends, a quoted comma, a blank line to skip and an empty last field.
    dir.write("t.csv", "\xEF\xBB\xBFid,SMILES,MolWt,TPSA,series,LogP\r\n"
                       "m1,\"C(=O)O,Na\",46.0,37.3,s1,-0.2\r\n"
                       "\r\n"
                       "m2,CCO,46.1,20.2,s2,\r\n");
    SourceTables sources;
    sources.tables = {{dir.file("t.csv"), ""}};
    sources.identifiers = {"SMILES"};
    sources.datasetColumn = "series";
    // The first column leads although it isn't among the identifiers. LogP comes before MolWt
    // because it was asked for first, and 46.0 keeps its digits because values are copied as text.
    EXPECT_EQ(Exported(sources, {"LogP", "MolWt"}), "id,SMILES,series,LogP,MolWt\n"
                                                    "m1,\"C(=O)O,Na\",s1,-0.2,46.0\n"
                                                    "m2,CCO,s2,,46.1\n");
    // The quotes depend on the output delimiter: a comma inside a field needs none once tabs
    // separate the fields.
    EXPECT_EQ(Exported(sources, {"TPSA"}, '\t'), "id\tSMILES\tseries\tTPSA\n"
                                                 "m1\tC(=O)O,Na\ts1\t37.3\n"
                                                 "m2\tCCO\ts2\t20.2\n");
}

TEST(ExportColumns, RowsOfEveryTableWithTheirDataset) {
    TempDir dir;
    dir.write("a.tsv", "id\tX\tY\nA1\t1\t2\n");
    dir.write("b.tsv", "id\tX\tY\nB1\t3\t4\nB2\t5\t6\n");
    SourceTables sources;
    sources.tables = {{dir.file("a.tsv"), "egfr"}, {dir.file("b.tsv"), "bzr"}};
    // Named datasets add a "dataset" column after the id. The header is written once, and rows
    // follow the order of the tables.
    EXPECT_EQ(Exported(sources, {"Y"}), "id,dataset,Y\nA1,egfr,2\nB1,bzr,4\nB2,bzr,6\n");
}

TEST(ExportColumns, DecimalCommasBecomePoints) {
    TempDir dir;
    // In this semicolon table the comma is the decimal sign and the point groups thousands, so
    // 1.234,5 becomes 1234.5. NA is not a number and passes unchanged.
    dir.write("t.csv", "id;A;B\nm1;0,5;1.234,5\nm2;NA;-2,25\n");
    SourceTables sources;
    sources.tables = {{dir.file("t.csv"), ""}};
    EXPECT_EQ(Exported(sources, {"A", "B"}), "id,A,B\nm1,0.5,1234.5\nm2,NA,-2.25\n");
}

TEST(ExportColumns, ATableLargerThanOnePieceIsReadWhole) {
    TempDir dir;
    std::string table = "id\tA\tB\n";
    std::string expected = "id,B\n";
    const std::string filler(300, 'x'); // long lines cross the pieces' edges
    // Rows of a little over 300 bytes add up to more than 3.6 million. The row number at both ends
    // makes a lost, repeated or cut row visible.
    for (int row = 0; row < 12000; ++row) {
        table += "m" + std::to_string(row) + '\t' + filler + '\t' + std::to_string(row) + '\n';
        expected += "m" + std::to_string(row) + ',' + std::to_string(row) + '\n';
    }
    table += "long\t" + std::string(3 << 20, 'y') + "\t-1"; // longer than a piece, no line end
    expected += "long,-1\n";
    dir.write("t.tsv", table);
    SourceTables sources;
    sources.tables = {{dir.file("t.tsv"), ""}};
    EXPECT_EQ(Exported(sources, {"B"}), expected);
}

TEST(ExportColumns, NamesTheTableThatFails) {
    TempDir dir;
    dir.write("t.csv", "id,A\nm1,1\nm2\n");
    SourceTables sources;
    sources.tables = {{dir.file("t.csv"), ""}};
    EXPECT_EQ(ExportError(sources, {"B"}),
              "The table has no column \"B\" (" + dir.file("t.csv") + ")");
    EXPECT_EQ(ExportError(sources, {"A"}),
              "Line 3 of the table has 1 of the header's 2 fields (" + dir.file("t.csv") + ")");
    // The export may not replace its table, under any name.
    std::filesystem::create_symlink(dir.file("t.csv"), dir.file("link.csv"));
    // The link is resolved before comparing, and the message gives the table's own path for both
    // names.
    for (const char* name : {"t.csv", "link.csv"}) {
        try {
            CheckExportTarget(sources, dir.file(name));
            ADD_FAILURE() << name;
        } catch (const TessalyError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "The export would replace the table it reads (" + dir.file("t.csv") + ")");
        }
    }
    // Passes by not throwing: a target that doesn't exist yet is accepted.
    CheckExportTarget(sources, dir.file("out.csv"));
    sources.tables = {{dir.file("gone.csv"), ""}};
    EXPECT_EQ(ExportError(sources, {"A"}),
              "The table this data folder was built from is no longer there (" +
                  dir.file("gone.csv") + ")");
}

} // namespace
