// Tables as descriptor programs, notebooks and spreadsheets write them, and their bad cousins,
// built end to end by tessaly-build.
#include "builder/build_command.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace tessaly;

namespace fs = std::filesystem;

namespace {

// Each test writes its table into root_, builds in process with run() and reads the results from
// root_/data. All runs of a test share that output folder and err_, so whatever a later check
// needs from one build must be read before the next run() starts.
class TableInputs : public ::testing::Test {
protected:
    // A folder of its own: test programs of other builds may run the same tests meanwhile.
    TempDir dir_;

    // Binary mode keeps byte-order marks, NULs and "\r\n" exactly as a case spells them. The
    // stream is a temporary, so the file is flushed and closed at the end of the statement, before
    // the build opens it. A file of the same name is overwritten, which lets the cases of a loop
    // share one name.
    std::string file(const std::string& name, const std::string& contents) const {
        std::ofstream(root_ / name, std::ios::binary) << contents;
        return (root_ / name).string();
    }
    // A file that cannot be opened reads as empty text, not as an error, so the tests check the
    // build's status before they look at its files.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs the build command in this process with the test's options after the shared ones.
    // Returns its exit status, which the tests expect to be 0 for a finished build and 1 for a bad
    // input, and leaves the error text in err_. Standard output is collected but not kept.
    int run(const std::string& table, std::vector<std::string> options) {
        // Tiny tables: the build trusts 3 molecules.
        std::vector<std::string> arguments{
            table, "--out", (root_ / "data").string(), "--splits", "1", "--min-shared", "3"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        std::ostringstream out, err;
        const int status = tessaly::RunBuildCommand(arguments, out, err);
        err_ = err.str();
        return status;
    }
    // The symbols of properties.txt, blank-separated.
    std::string kept() const {
        // The first line is the header and is dropped. In a line such as "0\tA\tAlpha" the tabs
        // are at 1 and 3, so substr(2, 1) gives the symbol "A".
        std::istringstream lines(read(root_ / "data" / "properties.txt"));
        std::string line, symbols;
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
            // The blank goes before each symbol but the first. Symbols may hold blanks themselves:
            // "A;1 B, 2" stands for the two symbols "A;1" and "B, 2".
            symbols += (symbols.empty() ? "" : " ") + line.substr(a + 1, b - a - 1);
        }
        return symbols;
    }

    // Built from dir_, so dir_ has to stay declared above it: members are initialised in the order
    // of their declaration.
    fs::path root_ = dir_.file("");
    // Replaced as a whole by each run(), so it holds the messages of the latest build alone.
    std::string err_;
};

} // namespace

// Each case must build with status 0, keep exactly the listed symbols in table order, and contain
// the listed report lines. An empty report list means that the kept symbols are the whole check.
TEST_F(TableInputs, WhatDescriptorProgramsWrite) {
    struct Case {
        const char* name;
        std::string table;
        std::vector<std::string> options;
        const char* kept;
        std::vector<std::string> report; // lines of build-report.tsv
    };
    // After the reason, a report line counts missing, infinite and text cells. In the second case
    // B has six missing spellings and the numbers 2, 4 and 3, hence "6 0 0" and a final 3; C loses
    // "-999" and "n.a." of its nine cells and ends in 7. "n.a." is matched by --missing=N.A., so
    // case does not matter there. MaxPartialCharge has two infinities, one error text and three
    // numbers.
    const Case cases[] = {
        {"identifier columns: SMILES skipped, a named one too",
         "Name,SMILES,Source,MolWt,LogP\n"
         "m1,CCO,db1,46.07,-0.31\nm2,c1ccccc1,db2,78.11,1.69\nm3,CC(=O)O,7,60.05,-0.17\n"
         "m4,\"C1CC1,x\",db1,42.08,1.3\n",
         {"--id-columns", "Source"},
         "MolWt LogP",
         {"SMILES\tidentifier\t4 of 4 cells are not numbers\t0\t0\t4\t\t",
          "Source\tidentifier\tnamed by --id-columns\t0\t0\t3\t\t"}},
        {"missing values as programs spell them",
         "id\tA\tB\tC\nm1\t1\tNaN\t-999\nm2\t2\tN/A\t3\nm3\t3\t#N/A\t4\nm4\t4\tNone\t5\n"
         "m5\t5\tnull\tn.a.\nm6\t6\t?\t7\nm7\t7\t2\t8\nm8\t8\t4\t9\nm9\t9\t3\t1\n",
         {"--missing", "-999", "--missing=N.A."},
         "A B C",
         {"B\tkept\t\t6\t0\t0\t\t3", "C\tkept\t\t2\t0\t0\t\t7"}},
        {"infinite values and error texts count as missing",
         "id,A,MaxPartialCharge\nm1,1,0.5\nm2,2,inf\nm3,3,-Infinity\n"
         "m4,4,float division by zero (MaxPartialCharge)\nm5,5,0.1\nm6,6,0.7\n",
         {},
         "A MaxPartialCharge",
         {"MaxPartialCharge\tkept\t\t0\t2\t1\t\t3"}},
        {"booleans are 1 and 0",
         "id,A,Aromatic\nm1,1,True\nm2,2,false\nm3,5,TRUE\nm4,3,False\n",
         {},
         "A Aromatic",
         {}},
        {"semicolons with decimal commas",
         "id;A;B\nm1;0,5;1\nm2;1,25;3\nm3;-2,5e1;2\n",
         {},
         "A B",
         {}},
        {"runs of spaces", "  id   A    B\nm1   1  2\n  m2 2   1\nm3 3 5  \n", {}, "A B", {}},
        {"byte-order mark, quoted fields holding other separators",
         "\xEF\xBB\xBFid,\"A;1\",\"B, 2\"\n\"m 1\",1,2\nm2,\"2\",3\nm3,3,1\n",
         {},
         "A;1 B, 2",
         {}},
        {"forced delimiter",
         "id;A,B;C\nm1;1;2\nm2;2;1\nm3;3;3\n",
         {"--delimiter", "semicolon"},
         "A,B C",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fatal on purpose: after a failed build the data folder could still hold the files of the
        // case before, and the checks below would read those.
        ASSERT_EQ(run(file("t.csv", c.table), c.options), 0) << err_;
        EXPECT_EQ(kept(), c.kept);
        const std::string report = read(root_ / "data" / "build-report.tsv");
        // The line breaks on both sides tie the match to a whole line, so a longer symbol ending
        // in the same letters or an extra column cannot pass.
        for (const std::string& line : c.report)
            EXPECT_NE(report.find("\n" + line + "\n"), std::string::npos) << report;
    }
}

TEST_F(TableInputs, ValuesOfOddCellsMatchTheirPlainCousins) {
    // Decimal commas, booleans and missing spellings give the same matrices as plain text.
    ASSERT_EQ(run(file("a.csv", "id,A,B\nm1,0.5,1\nm2,1.5,0\nm3,,1\nm4,3,0\nm5,2,1\n"), {}), 0);
    // Kept as text here because the second build writes to the same path.
    const std::string plain = read(root_ / "data" / "corrmat_mean.txt");
    // The same numbers as a.csv in other spellings: "0,5" for 0.5, True and False for 1 and 0,
    // "NA" for the empty cell of m3 and "2,0" for 2. The fields are parted by semicolons because
    // the comma is the decimal mark.
    ASSERT_EQ(run(file("b.csv", "id;A;B\nm1;0,5;True\nm2;1,5;False\nm3;NA;true\nm4;3;0\n"
                                "m5;2,0;1\n"),
                  {}),
              0)
        << err_;
    // Compared as text, so the layout and the rounding of the matrix must agree as well as its
    // values.
    EXPECT_EQ(read(root_ / "data" / "corrmat_mean.txt"), plain);
}

// A table that cannot be built ends with status 1 and one message that starts with the table's
// path. Lines and columns count from 1, with the identifier column as column 1.
TEST_F(TableInputs, BadCousinsNameFileLineColumnAndCell) {
    struct Case {
        std::string table;
        std::vector<std::string> options;
        const char* message; // after "<table path>"
    };
    // The length is given because the text holds NUL bytes; without it the string would end after
    // the first "i". The ten bytes are the little-endian UTF-16 mark and "id,A" at two bytes a
    // character.
    const std::string utf16("\xFF\xFEi\0d\0,\0A\0", 10);
    // For a row of the wrong length the column is the first one missing or left over: 3 when two
    // fields stand under three headers, 4 when there are four. A long cell is quoted up to its
    // 40th character and then cut with dots. With --strict, a text or infinite cell stops the
    // build, where the same cells are merely counted without it. An open quote is reported at the
    // line where it opens, not where the text ends.
    const Case cases[] = {
        {utf16, {}, ": the table is UTF-16 text (or binary); save it as UTF-8 text"},
        {"id;A;B\nm1;0,5;1\nm2;1,5\n",
         {},
         ", line 3, column 3: the row has 2 fields where the header has 3"},
        {"id,A,B\nm1,1,2\nm2,2,float division by zero (MaxPartialCharge) in a long message\n",
         {"--strict"},
         ", line 3, column 3: \"float division by zero (MaxPartialCharge...\" is not a number"},
        {"id,A,B\nm1,1,2\nm2,Infinity,3\n",
         {"--strict"},
         ", line 3, column 2: \"Infinity\" is not a number"},
        {"id,A,B\nm1,1,2\n",
         {"--id-columns", "C"},
         ", line 1: --id-columns names \"C\", which is no column"},
        {"id  A  B\nm1  1  2  3\n",
         {},
         ", line 2, column 4: the row has 4 fields where the header has 3"},
        {"id,A,B\nm1,1,2\n\"m2, a\nlong name\",2,3\n",
         {},
         ", line 3, column 1: quoted line break: the field's double quotes are not closed on "
         "its line, and a field cannot go on over lines"},
        {"id;A;B\nm1;1;2\nm2;1;\"x\ny\"\n",
         {},
         ", line 3, column 3: quoted line break: the field's double quotes are not closed on "
         "its line, and a field cannot go on over lines"},
    };
    for (const Case& c : cases) {
        const std::string table = file("bad.csv", c.table);
        EXPECT_EQ(run(table, c.options), 1) << c.message;
        // The whole error text is compared, so a second message or a warning beside the expected
        // one fails the case.
        EXPECT_EQ(err_, "tessaly-build: " + table + c.message + "\n");
    }
}

// The header holds the numbers 1 to 4 and the rows are named after descriptors. The table can
// still be built, so the status is 0, and the warning has to appear even with --quiet.
TEST_F(TableInputs, TransposedTableIsWarnedAbout) {
    ASSERT_EQ(run(file("t.csv", "descriptor,1,2,3,4\nMolWt,1,2,3,5\nLogP,2,1,4,4\n"
                                "TPSA,3,3,1,2\n"),
                  {"--quiet"}),
              0)
        << err_;
    EXPECT_NE(err_.find("tessaly-build: warning: "), std::string::npos) << err_;
    EXPECT_NE(err_.find("transposed"), std::string::npos) << err_;
}

TEST_F(TableInputs, NamesFileWithCommasAndAboutFile) {
    // The first line is split at its first comma and the later one stays in the name; the second
    // line is split at a tab. One file may mix the two.
    const std::string names = file("names.csv", "A,Atom count, all atoms\nB\tBond count\n");
    // C is 5 in all rows. It is dropped as constant, which is why about.txt must count two
    // descriptors and one dropped.
    ASSERT_EQ(run(file("t.csv", "id,A,B,C\nm1,1,2,5\nm2,2,1,5\nm3,4,4,5\n"),
                  {"--names", names, "--source-program", "RDKit 2022.09"}),
              0)
        << err_;
    const std::string properties = read(root_ / "data" / "properties.txt");
    // The tabs around symbol and name make both match as whole fields, so a name cut at its comma
    // would not be found.
    EXPECT_NE(properties.find("\tA\tAtom count, all atoms\t"), std::string::npos) << properties;
    EXPECT_NE(properties.find("\tB\tBond count\t"), std::string::npos) << properties;
    const std::string about = read(root_ / "data" / "about.txt");
    // The closing line break is part of each text, so "molecules = 3" cannot match a count such as
    // 30. The table is named without its folder, and Pearson is the method when none is given.
    for (const char* line :
         {"table = t.csv\n", "molecules = 3\n", "datasets = 1\n", "descriptors = 2\n",
          "dropped = 1\n", "program = RDKit 2022.09\n", "method = Pearson\n"})
        EXPECT_NE(about.find(line), std::string::npos) << about;
    // The 3 in the reason agrees with the --min-shared 3 that run() passes.
    EXPECT_NE(read(root_ / "data" / "build-report.tsv")
                  .find("\nC\tdropped\tconstant in every dataset with at least 3 values\t"),
              std::string::npos);
}

TEST_F(TableInputs, SpearmanIsPearsonOfTheRanks) {
    // Ranks within the dataset, ties given their mean rank.
    ASSERT_EQ(run(file("v.csv", "id,A,B,C\nm1,10,1e9,3\nm2,20,5,8\nm3,20,7,1\nm4,1000,-3,2\n"
                                "m5,-4,6,9\n"),
                  {"--method", "spearman"}),
              0)
        << err_;
    // Read before the Pearson build below replaces it.
    const std::string spearman = read(root_ / "data" / "corrmat_mean.txt");
    EXPECT_NE(read(root_ / "data" / "about.txt").find("method = Spearman\n"), std::string::npos);
    ASSERT_EQ(run(file("r.csv", "id,A,B,C\nm1,2,5,3\nm2,3.5,2,4\nm3,3.5,4,1\nm4,5,1,2\n"
                                "m5,1,3,5\n"),
                  {}),
              0)
        << err_;
    // Equal text means that the Spearman build gives the same rounded figures as Pearson's r over
    // the hand-made ranks.
    EXPECT_EQ(spearman, read(root_ / "data" / "corrmat_mean.txt"));
}

// The decimal mark is the whole table's: thousands written with the other mark, decimal commas
// that start late, and tables written both ways, each cell read one way only.
TEST_F(TableInputs, DecimalMarkComesFromTheWholeTable) {
    // B is A in thousandths; A's decimal commas start after the first 30 rows.
    std::string late = "id;A;B\n";
    // Rows 0 to 29 hold whole numbers in A and the rest hold tenths. Row 29 reads "29" and
    // "29.000"; row 30 has a = 305, so A is "30,5" and b = 30500 is written "30.500".
    for (int r = 0; r < 40; ++r) {
        const int a = r < 30 ? r : r * 10 + 5; // tenths after row 30
        const std::string whole = std::to_string(r < 30 ? a : a / 10);
        const std::string text = r < 30 ? whole : whole + "," + std::to_string(a % 10);
        const int b = r < 30 ? a * 1000 : a * 100; // B = A * 1000
        // Adding 1000 and cutting the first digit keeps the leading zeros of the last three
        // digits: for b = 1000 the remainder 0 becomes "1000" and then "000", which gives "1.000".
        const std::string thousands =
            b >= 1000 ? std::to_string(b / 1000) + "." + std::to_string(b % 1000 + 1000).substr(1)
                      : std::to_string(b);
        late += "m" + std::to_string(r) + ";" + text + ";" + thousands + "\n";
    }
    // An empty warning means that the build must not warn. {T} in a warning stands for the table's
    // path, which is known only once the file is written.
    struct Case {
        const char* name;
        std::string table;
        const char* kept;
        std::string report; // a line of build-report.tsv
        std::string warning;
    };
    // In the third case "0,5", "1,5" and "2,5" outvote "0.5", so the point loses and that cell is
    // counted as text, while the plain "1" speaks for neither mark. In the last two cases each
    // cell of A could be a decimal or a thousand, and the mark that occurs is taken as the decimal
    // one. "1,234,000" can only be thousands, since its comma occurs twice.
    const Case cases[] = {
        {"\"1.000\" beside decimal commas is one thousand, commas after row 25 kept", late, "A B",
         "A\tkept\t\t0\t0\t0\t", ""},
        {"thousands commas beside decimal points",
         "id\tA\tB\nm1\t1,000.5\t1\nm2\t2,000.5\t2\nm3\t0.5\t3\nm4\t\"1,234,000\"\t4\n", "A B",
         "A\tkept\t\t0\t0\t0\t", ""},
        {"written both ways: the minority is text",
         "id;A;B\nm1;0,5;1\nm2;1,5;2\nm3;2,5;3\nm4;0.5;4\nm5;1;5\n", "A B", "A\tkept\t\t0\t0\t1\t",
         "warning: {T}: 1 cell written with a decimal point and 3 cells with a decimal comma; "
         "read with decimal commas, the others count as text"},
        {"only numbers that read either way", "id;A;B\nm1;1.000;1\nm2;2.500;2\nm3;3.250;4\n", "A B",
         "A\tkept\t\t0\t0\t0\t",
         "warning: {T}: 3 cells such as \"1.000\" or \"1,000\" read as decimals or as thousands "
         "alike; read with decimal points (\"1,000\" is one thousand)"},
        {"only numbers that read either way, with commas",
         "id\tA\tB\nm1\t1,000\t1\nm2\t2,500\t2\nm3\t3,250\t4\n", "A B", "A\tkept\t\t0\t0\t0\t",
         "warning: {T}: 3 cells such as \"1.000\" or \"1,000\" read as decimals or as thousands "
         "alike; read with decimal commas (\"1.000\" is one thousand)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string table = file("t.csv", c.table);
        ASSERT_EQ(run(table, {}), 0) << err_;
        EXPECT_EQ(kept(), c.kept);
        const std::string report = read(root_ / "data" / "build-report.tsv");
        // The report text is the start of a line, up to the counts of missing, infinite and text
        // cells; the columns after them are left open.
        EXPECT_NE(report.find("\n" + c.report + "\t"), std::string::npos) << report;
        std::string warning = c.warning;
        if (const std::size_t at = warning.find("{T}"); at != std::string::npos)
            warning.replace(at, 3, table);
        // Without an expected warning the word must not occur in err_ at all; with one, the full
        // line is looked for below.
        EXPECT_EQ(err_.find("warning"), warning.empty() ? std::string::npos : err_.find("warning"));
        if (!warning.empty()) {
            EXPECT_NE(err_.find("tessaly-build: " + warning + "\n"), std::string::npos) << err_;
        }
    }
    // B is exactly A times a thousand: their correlation is 1.
    ASSERT_EQ(run(file("t.csv", late), {}), 0);
    const std::string matrix = read(root_ / "data" / "corrmat_mean.txt");
    // The rows of the matrix end in "\r\n", and cutting at "\n" leaves the "\r" in the compared
    // text.
    EXPECT_EQ(matrix.substr(0, matrix.find('\n')), "1.0000\t1.0000\r");
}

// Names files as spreadsheets save them, names for symbols the table lacks, and names "files"
// that are no regular file.
TEST_F(TableInputs, NamesFilesAsSpreadsheetsWriteThem) {
    // One table serves all the cases; they differ in the names file alone.
    const std::string table = file("t.csv", "id,A,B,C\nm1,1,2,5\nm2,2,1,4\nm3,4,4,5\n");
    struct Case {
        const char* name;
        std::string names;
        std::vector<std::string> properties; // lines' parts expected in properties.txt
        std::string warning;
    };
    // The byte-order mark is a literal of its own because a hex escape swallows the hex digits
    // after it, and "A" is one. In the quoted file a doubled quote stands for one quote and "B,1"
    // is a single symbol, which the table lacks. In the last case B gets no name, so its symbol is
    // written as its name, and the warning counts BB and CC but shows the first.
    const Case cases[] = {
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "A\tAtoms\nB\tBonds\n",
         {"\tA\tAtoms\t", "\tB\tBonds\t"},
         ""},
        {"quoted CSV",
         "\"A\",\"Atoms, all\"\r\n\"B,1\",\"x\"\r\n\"C\",\"The \"\"C\"\"\"\r\n",
         {"\tA\tAtoms, all\t", "\tC\tThe \"C\"\t"},
         "warning: {N}: 1 name is for a symbol the table does not have, such as \"B,1\""},
        {"misspelt symbols",
         "A\tAtoms\nBB\tBonds\nCC\tx\n",
         {"\tA\tAtoms\t", "\tB\tB\t"},
         "warning: {N}: 2 names are for symbols the table does not have, such as \"BB\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string names = file("names.csv", c.names);
        ASSERT_EQ(run(table, {"--names", names}), 0) << err_;
        const std::string properties = read(root_ / "data" / "properties.txt");
        for (const std::string& part : c.properties)
            EXPECT_NE(properties.find(part), std::string::npos) << properties;
        std::string warning = c.warning;
        if (const std::size_t at = warning.find("{N}"); at != std::string::npos)
            warning.replace(at, 3, names);
        // Both sides are truth values: a warning must appear exactly when the case expects one.
        EXPECT_EQ(err_.find("warning") == std::string::npos, warning.empty()) << err_;
        if (!warning.empty()) {
            EXPECT_NE(err_.find("tessaly-build: " + warning + "\n"), std::string::npos) << err_;
        }
    }
    // Opening a pipe that has no writer blocks, and /dev/zero has no end. The build must therefore
    // look at the kind of file before it reads, or this test would hang instead of failing.
    const std::string fifo = (root_ / "names.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& names : {fifo, std::string("/dev/zero")}) {
        EXPECT_EQ(run(table, {"--names", names}), 1);
        EXPECT_EQ(err_, "tessaly-build: " + names + ": the names file is not a regular file\n");
        // The same path given as the table must be refused in the same way, with the message
        // naming the table.
        EXPECT_EQ(run(names, {}), 1);
        EXPECT_EQ(err_, "tessaly-build: " + names + ": the table is not a regular file\n");
    }
}

// A pair with missing values is ranked over the molecules both have; past the bound, each
// descriptor over its own values, with a warning that counts them.
TEST_F(TableInputs, SpearmanRanksAPairOverTheMoleculesItShares) {
    // B lacks m2 and m5, while A and C are complete.
    const std::string table =
        file("v.csv", "id,A,B,C\nm1,1,10,5\nm2,2,,4\nm3,3,30,3\nm4,4,20,1\nm5,5,,2\nm6,6,40,6\n");
    ASSERT_EQ(run(table, {"--method", "spearman"}), 0) << err_;
    EXPECT_EQ(err_.find("warning"), std::string::npos) << err_;
    const std::string exact = read(root_ / "data" / "corrmat_mean.txt");
    // A and B over m1, m3, m4, m6: ranks 1 2 3 4 and 1 3 2 4; C and B likewise.
    ASSERT_EQ(run(file("r.csv", "id,A,B\nm1,1,1\nm3,2,3\nm4,3,2\nm6,4,4\n"), {}), 0) << err_;
    const std::string pearson = read(root_ / "data" / "corrmat_mean.txt");
    // Row and column count from 0. The last field of a row carries the "\r" of the line end, which
    // is cut off; other fields pass unchanged.
    const auto field = [](const std::string& matrix, int row, int column) {
        std::istringstream lines(matrix);
        std::string line;
        for (int r = 0; r <= row; ++r)
            std::getline(lines, line);
        std::istringstream fields(line);
        std::string value;
        for (int c = 0; c <= column; ++c)
            std::getline(fields, value, '\t');
        return value.substr(0, value.find('\r'));
    };
    EXPECT_EQ(field(exact, 0, 1), field(pearson, 0, 1)) << exact;

    BuildOptions options;
    options.tables = {table};
    // A folder of its own, set apart from the one that run() writes.
    options.outDir = (root_ / "approximate").string();
    options.splits = 1;
    options.method = CorrelationMethod::Spearman;
    options.minShared = 3;
    // With a bound of 0 the gaps in B are already too many for ranking each pair on its shared
    // molecules, so the build has to fall back to one ranking per descriptor.
    options.exactRankValues = 0;
    std::vector<std::string> lines;
    BuildDataFolder(options, [&](ProgressKind kind, const std::string& line) {
        if (kind == ProgressKind::Warning)
            lines.push_back(line);
    });
    // std::find compares whole lines, so the counts in the warning are checked with its wording.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "1 descriptor misses values: their rank correlations rank each "
                        "descriptor over its own values, not over the molecules a pair shares "
                        "(exact only up to 0 values of such pairs; this table has 12)"),
              lines.end());
    // Ranked over all six values, A has the ranks 1 3 4 6 on the shared molecules instead of 1 2 3
    // 4. Against 1 3 2 4 that gives about 0.87, not 0.80, so equal fields would mean that the
    // bound had no effect.
    EXPECT_NE(field(read(root_ / "approximate" / "corrmat_mean.txt"), 0, 1), field(exact, 0, 1));
}
