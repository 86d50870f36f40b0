/*
 * Exercises the path from molecule files (SMILES or SD, plain or gzipped) through the build
 * command to the files it leaves in the data folder. The fixture calls the command in-process with
 * WriteMoleculeTable as its table writer and keeps the error text. The tests then compare that
 * text, the kept descriptor table and the data folder's text files with expected contents. Some
 * tests call WriteMoleculeTable directly, to see its return value and warnings or to get one
 * file's table alone. Each test works in its own temporary folder, but the environment variables
 * it sets belong to the whole process and have to be unset again.
 */
#include "builder/build_command.h"
#include "data/text_fields.h"
#include "molecules/descriptor_calculator.h"
#include "molecules/fragment_table.h"
#include "molecules/molecule_table.h"
#include "support/plain_folder_check.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace tessaly;

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = TESSALY_MOLECULES_DIR;

// Binary mode keeps the bytes as they are, which the tests that compress or extend a fixture rely
// on. A file that cannot be opened gives an empty string, so a missing output shows up as a failed
// comparison, not an exception.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A descriptor table as rows of named values.
struct Table {
    // Holds the whole header line, the heading of the name column included, so it has one entry
    // more than there are descriptors.
    std::vector<std::string> symbols;
    // Runs parallel to rows: molecules[i] is the name of the molecule whose values are in rows[i].
    std::vector<std::string> molecules;
    std::vector<std::map<std::string, std::string>> rows;
    // Throws for an unknown row or symbol, and also for an empty cell, since std::stod finds no
    // number there; use it only for values that must have been computed.
    double value(std::size_t row, const std::string& symbol) const {
        return std::stod(rows.at(row).at(symbol));
    }
};

Table readTable(const fs::path& path) {
    Table table;
    std::istringstream lines(read(path));
    std::string line;
    std::getline(lines, line);
    table.symbols = Split(line, "\t");
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = Split(line, "\t");
        // Not fatal, so the loop below still runs for a row of the wrong length and has to check
        // both bounds.
        EXPECT_EQ(fields.size(), table.symbols.size()) << line;
        table.molecules.push_back(fields[0]);
        std::map<std::string, std::string> row;
        // Starts at 1 because field 0 is the molecule's name, already stored above.
        for (std::size_t c = 1; c < fields.size() && c < table.symbols.size(); ++c)
            row[table.symbols[c]] = fields[c];
        table.rows.push_back(row);
    }
    return table;
}

class Molecules : public ::testing::Test {
protected:
    // The environment outlives the test: an RDBASE left set would send later tests in this process
    // to a fragment table in a deleted folder. This also runs after a failed ASSERT, which an
    // unsetenv at the end of the test body would not.
    void TearDown() override { unsetenv("RDBASE"); }
    // A handful of molecules: the build trusts 3 of them.
    int run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--min-shared", "3"});
        std::ostringstream out, err;
        // The normal output is dropped; a test sees only the status, the error text and the files
        // written.
        const int status = RunBuildCommand(arguments, out, err, false, WriteMoleculeTable);
        // Replaced on every run, so a test with several runs must check err_ before starting the
        // next.
        err_ = err.str();
        return status;
    }
    std::string path(const std::string& name) const { return (root_ / name).string(); }

    // Must stay declared before root_, whose initializer calls dir_.file(""): members are
    // initialized in the order of their declaration.
    TempDir dir_;
    const fs::path root_ = dir_.file("");
    std::string err_;
};

} // namespace

TEST_F(Molecules, SmilesFileGivesEveryDescriptorAndReportsTheSkippedLine) {
    ::testing::internal::CaptureStderr();
    // The command writes its messages to the stream given by run(), so text captured here went
    // straight to the process's stderr. The capture is ended before the ASSERT on the status,
    // which could otherwise return with stderr still redirected.
    const int status = run({"--molecules", (kFixtures / "mols.smi").string(), "--out", path("data"),
                            "--splits", "2", "--write-table", path("table.tsv")});
    // RDKit's own log lines ("SMILES Parse Error") stay out of the tool's output.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(status, 0) << err_;
    const Table table = readTable(path("table.tsv"));
    const DescriptorCalculator calculator(ParseFragmentTable(read(FragmentTablePath())));
    // The 1 is the name column.
    ASSERT_EQ(table.symbols.size(), 1 + calculator.Symbols().size());
    // The registry, the Python list's own, BCUT2D, the VSA families, 42 MQNs, 192
    // autocorrelations, 85 fragments.
    EXPECT_EQ(calculator.Symbols().size(), 450u);
    // Seven of these are the last of their numbered family, such as SlogP_VSA12, MQN42 and
    // AUTOCORR2D_192, so a family that comes out short is noticed.
    for (const char* symbol :
         {"ExactMolWt", "MolWt", "RingCount", "Phi", "qed", "Ipc", "BCUT2D_MRLOW", "SlogP_VSA12",
          "SMR_VSA10", "PEOE_VSA14", "EState_VSA11", "VSA_EState10", "MQN1", "MQN42",
          "AUTOCORR2D_192", "fr_C_O", "fr_HOCCN"})
        EXPECT_NE(std::find(table.symbols.begin(), table.symbols.end(), symbol),
                  table.symbols.end())
            << symbol;

    // The header line is no molecule, line 4 is broken, a line without a name is named by its
    // place; blanks or a tab separate the name.
    EXPECT_EQ(table.molecules,
              (std::vector<std::string>{"aspirin", "caffeine", "benzene", "ethanol", "naphthalene",
                                        "cyclohexane", "line 10"}));
    EXPECT_EQ(table.value(4, "RingCount"), 2);               // naphthalene
    EXPECT_EQ(table.value(4, "NumAromaticCarbocycles"), 2);  // naphthalene
    EXPECT_EQ(table.value(5, "NumSaturatedRings"), 1);       // cyclohexane
    EXPECT_EQ(table.value(6, "NumAromaticHeterocycles"), 1); // pyridine
    EXPECT_EQ(table.value(3, "HeavyAtomCount"), 3);          // ethanol
    EXPECT_EQ(table.value(1, "MQN1"), 8);                    // caffeine's carbons
    EXPECT_EQ(table.value(0, "fr_ester"), 1);                // aspirin
    EXPECT_EQ(table.value(0, "fr_COO"), 1);
    EXPECT_NEAR(table.value(3, "MolWt"), 46.069, 0.001);

    // Compared whole, so a second skipped molecule or a changed heading fails as well.
    EXPECT_EQ(read(root_ / "data" / "skipped-molecules.tsv"),
              "where\tname\treason\nline 4\tbroken\tRDKit cannot read the SMILES \"C1CC(\"\n");
    // The leading line break ties each text to the start of a line. The program line is checked
    // only up to the "20" that starts RDKit's year-based release number, so a newer release still
    // passes.
    const std::string about = read(root_ / "data" / "about.txt");
    for (const char* line :
         {"\nmolecule file = mols.smi\n", "\nmolecules = 7\n", "\nprogram = RDKit 20",
          "\nskipped molecules = 1\n", "\nvalues not computed = 0\n"})
        EXPECT_NE(about.find(line), std::string::npos) << line << " in " << about;
    // The kept table, which the viewer exports columns from.
    EXPECT_NE(about.find("\ntable 1 path = " + path("table.tsv") + "\n"), std::string::npos)
        << about;
    EXPECT_NE(err_.find("tessaly-build: warning: " + (kFixtures / "mols.smi").string() +
                        ", line 4 (broken): skipped: RDKit cannot read the SMILES \"C1CC(\"\n"),
              std::string::npos)
        << err_;
    // The total is kept plus skipped, 7 + 1 = 8; the header line is not counted.
    EXPECT_NE(err_.find("skipped 1 of 8 molecules that could not be read"), std::string::npos)
        << err_;
    // The full names come with the descriptors.
    EXPECT_NE(
        read(root_ / "data" / "properties.txt").find("\tExactMolWt\tExact molecular weight\t"),
        std::string::npos);
}

TEST_F(Molecules, GzippedSdFileSkipsEmptyAndUnreadableRecords) {
    const std::string sdf = read(kFixtures / "mols.sdf");
    gzFile gz = gzopen(path("mols.sdf.gz").c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    // gzwrite returns the number of uncompressed bytes it took, or 0 on an error.
    ASSERT_EQ(gzwrite(gz, sdf.data(), static_cast<unsigned>(sdf.size())), int(sdf.size()));
    // Has to come before the run: closing writes out the buffered data and the end of the gzip
    // stream.
    gzclose(gz);

    ASSERT_EQ(run({"--molecules", path("mols.sdf.gz"), "--out", path("data"), "--splits", "1",
                   "--write-table", path("table.tsv")}),
              0)
        << err_;
    const Table table = readTable(path("table.tsv"));
    // Data items after "M  END" are no part of the molecule.
    EXPECT_EQ(table.molecules, (std::vector<std::string>{"aspirin", "caffeine", "naphthalene",
                                                         "cyclohexane", "ethanol"}));
    EXPECT_EQ(table.value(0, "NumAromaticRings"), 1);
    EXPECT_EQ(table.value(2, "RingCount"), 2);
    const std::string skipped = read(root_ / "data" / "skipped-molecules.tsv");
    // rfind with position 0 tests only whether the text starts this way, so whatever follows the
    // second entry is not compared. The first entry has an empty name field.
    EXPECT_EQ(skipped.rfind("where\tname\treason\n"
                            "record 3 (line 74)\t\tthe record is empty\n"
                            "record 5 (line 102)\tpentavalent\tRDKit cannot read it: Explicit "
                            "valence for atom # 1 C, 5, is greater than permitted\n",
                            0),
              0u)
        << skipped;
    // The empty record counts too: 5 kept + 2 skipped = 7.
    EXPECT_NE(err_.find("skipped 2 of 7 molecules"), std::string::npos) << err_;
    EXPECT_NE(read(root_ / "data" / "about.txt").find("\nmolecule file = mols.sdf.gz\n"),
              std::string::npos);
}

// Goes through three states of the table under RDBASE: one that replaces RDKit's own, one that is
// missing, which only warns, and one with unreadable SMARTS, which stops the build.
TEST_F(Molecules, FragmentTableFollowsRdbase) {
    fs::create_directories(root_ / "rdkit" / "Data");
    // The unnamed stream is closed at the end of this statement, so the file is complete before it
    // is read. Its rows try a comment line, a quoted description, an extra column, a repeated name
    // and a row with too few fields.
    std::ofstream(root_ / "rdkit" / "Data" / "FragmentDescriptors.csv")
        << "#Code\tDescription\tSMARTS\n"
           "fr_C=O\t\"Number of carbonyl O\"\t[CX3]=[OX1]\tC=O\n"
           "fr_N-H\tNumber of NH\t[NX3;H1,H2]\n"
           "fr_C=O\tagain\t[#6]\n"
           "too few fields\n";
    setenv("RDBASE", path("rdkit").c_str(), 1);
    EXPECT_EQ(FragmentTablePath(), path("rdkit") + "/Data/FragmentDescriptors.csv");
    const MoleculeTable made =
        WriteMoleculeTable((kFixtures / "mols.smi").string(), path("table.tsv"));
    const Table table = readTable(path("table.tsv"));
    ASSERT_GE(table.symbols.size(), 2u);
    // Only two fragments come out of the five lines, with "=" and "-" turned into "_". The first
    // row of a repeated name wins: the count of 2 below is aspirin's carbonyls, where the later
    // [#6] would have counted its 9 carbons.
    EXPECT_EQ(table.symbols[table.symbols.size() - 2], "fr_C_O");
    EXPECT_EQ(table.symbols.back(), "fr_N_H");
    EXPECT_EQ(made.fullNames.at("fr_C_O"), "Number of carbonyl O");
    EXPECT_EQ(table.value(0, "fr_C_O"), 2); // aspirin: ester and acid

    // A table that is not there leaves the fragment counts out, with a warning.
    setenv("RDBASE", path("nowhere").c_str(), 1);
    std::vector<std::string> lines;
    const MoleculeTable without =
        WriteMoleculeTable((kFixtures / "mols.smi").string(), path("t2.tsv"), kDefaultMaxAtoms, {},
                           [&](ProgressKind kind, const std::string& line) {
                               EXPECT_EQ(kind, ProgressKind::Warning);
                               lines.push_back(line);
                           });
    // 3 is the name column and the two fragments.
    EXPECT_EQ(without.descriptors, table.symbols.size() - 3);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], path("nowhere") +
                            "/Data/FragmentDescriptors.csv: RDKit's fragment table cannot be "
                            "read; the fragment counts are left out");

    // Opening the file again empties it, so this row is the whole table.
    std::ofstream(root_ / "rdkit" / "Data" / "FragmentDescriptors.csv") << "fr_bad\tBroken\t[C\n";
    setenv("RDBASE", path("rdkit").c_str(), 1);
    // The temporary table goes when the build fails.
    fs::create_directories(root_ / "tmp");
    // Without --write-table the build's table is a temporary file. An empty TMPDIR of the test's
    // own makes any leftover visible.
    setenv("TMPDIR", path("tmp").c_str(), 1);
    const int status =
        run({"--molecules", (kFixtures / "mols.smi").string(), "--out", path("data")});
    // TearDown resets only RDBASE, so this is undone here, before any check.
    unsetenv("TMPDIR");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err_, "tessaly-build: the fragment fr_bad has the SMARTS \"[C\", which RDKit "
                    "cannot read\n");
    EXPECT_TRUE(fs::is_empty(root_ / "tmp"));
}

// Each case must end with status 1 and exactly one message. The last two show that the
// --write-table checks come first: header.smi holds no molecules, yet the message is about the
// table's path.
TEST_F(Molecules, Refusals) {
    std::ofstream(path("header.smi")) << "smiles name\n";
    std::ofstream(path("mols.csv")) << "CCO,ethanol\n";
    // Made beforehand because fs::is_empty throws for a path that does not exist.
    fs::create_directories(root_ / "data");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--molecules", path("none.smi"), "--out", path("data")},
         path("none.smi") + ": the molecule file cannot be read"},
        {{"--molecules", path("mols.csv"), "--out", path("data")},
         path("mols.csv") + ": the name does not say which molecule file it is: SMILES files "
                            "end in .smi, .smiles or .txt, SD files in .sdf or .sd (either "
                            "also with .gz)"},
        {{"--molecules", path("header.smi"), "--out", path("data")},
         path("header.smi") + ": 0 molecules could be read, fewer than the 4 datasets to fill"},
        // The kept table would be replaced by the data folder's own file.
        {{"--molecules", (kFixtures / "mols.smi").string(), "--out", path("data"), "--write-table",
          path("data/about.txt")},
         path("data/about.txt") + ": is the file " + path("data/about.txt") +
             ", which the build would replace; choose another --write-table"},
        {{"--molecules", path("header.smi"), "--out", path("data"), "--write-table",
          path("header.smi")},
         path("header.smi") + ": is the molecule file; choose another --write-table"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.arguments), 1) << c.message;
        EXPECT_EQ(err_, "tessaly-build: " + c.message + "\n");
    }
    // All cases share this folder, so one stray file from any refused build fails here.
    EXPECT_TRUE(fs::is_empty(root_ / "data"));
    EXPECT_EQ(read(path("header.smi")), "smiles name\n");
}

TEST_F(Molecules, SeveralFilesAreDatasetsWhoseFiguresEqualAPlainComputation) {
    // Dataset names come from the file names without their endings; both fixtures are called mols,
    // so one is copied under another name.
    fs::copy_file(kFixtures / "mols.sdf", root_ / "series.sdf");
    ASSERT_EQ(run({"--molecules", (kFixtures / "mols.smi").string(), path("series.sdf"), "--out",
                   path("data")}),
              0)
        << err_;
    const std::string about = read(root_ / "data" / "about.txt");
    EXPECT_NE(about.find("molecule files = mols.smi, series.sdf\n"), std::string::npos) << about;
    EXPECT_NE(about.find("dataset 1 = mols\ndataset 1 molecules = 7\ndataset 2 = series\n"
                         "dataset 2 molecules = 5\n"),
              std::string::npos)
        << about;
    // With several input files the place of a skipped molecule starts with its file's name.
    EXPECT_NE(read(root_ / "data" / "skipped-molecules.tsv").find("\nseries.sdf, record 3"),
              std::string::npos);

    // Each file's own table, read as plain numbers.
    std::vector<PlainDataset> datasets;
    // Same order as on the command line, so datasets[0] belongs to dataset 1. table.tsv is
    // overwritten each time round and must be read before the next file.
    for (const fs::path& file : {kFixtures / "mols.smi", root_ / "series.sdf"}) {
        WriteMoleculeTable(file.string(), path("table.tsv"));
        const Table table = readTable(path("table.tsv"));
        PlainDataset dataset;
        for (std::size_t c = 1; c < table.symbols.size(); ++c)
            for (const auto& row : table.rows) {
                const std::string& cell = row.at(table.symbols[c]);
                // An empty cell is a value that was not computed. Storing NaN instead of leaving
                // it out keeps position i the same molecule in every column.
                dataset[table.symbols[c]].push_back(cell.empty() ? std::nan("") : std::stod(cell));
            }
        datasets.push_back(std::move(dataset));
    }
    ExpectFolderMatchesPlainComputation(path("data/"), datasets);
}

namespace {

// Returns void because ASSERT needs that. A failed ASSERT leaves only this helper; the calling
// test carries on.
void writeGzipped(const std::string& file, const std::string& text) {
    gzFile gz = gzopen(file.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    // Writes pieces of at most 1 MiB, which fit gzwrite's unsigned length and int result. The 3
    // MiB line with its followers takes three full pieces and a short one.
    for (std::size_t at = 0; at < text.size(); at += 1u << 20) {
        const std::size_t n = std::min<std::size_t>(1u << 20, text.size() - at);
        ASSERT_EQ(gzwrite(gz, text.data() + at, static_cast<unsigned>(n)), int(n));
    }
    gzclose(gz);
}

} // namespace

// A line or record too long to be a molecule, or a molecule too large for its descriptors to
// be computed in time, is skipped with its reason, its text never held whole; files with CR
// line ends are read line by line.
TEST_F(Molecules, MoleculesTooLargeAreSkippedWithTheirReasonsAndCrLinesAreLines) {
    const std::string smiles = "CCO ethanol\nCCCC butane\nc1ccccc1 benzene\nCC(=O)O acid\n";
    writeGzipped(path("bomb.smi.gz"), "C" + std::string(3u << 20, 'C') + " chain\n" + smiles);
    ASSERT_EQ(run({"--molecules", path("bomb.smi.gz"), "--out", path("a"), "--splits", "1"}), 0)
        << err_;
    // The name is empty because "chain" stands after 3 MiB of text, past the limit. The lines
    // behind it are still read.
    EXPECT_EQ(read(root_ / "a" / "skipped-molecules.tsv"),
              "where\tname\treason\nline 1\t\tthe line is longer than 1 MiB\n");

    std::ofstream(path("cr.smi"), std::ios::binary)
        << "SMILES\rCCO ethanol\rCCCCCCCCCCCC dodecane\rc1ccccc1 benzene\rCC(=O)O acid\r"
           "CCCC butane\r";
    ASSERT_EQ(run({"--molecules", path("cr.smi"), "--out", path("b"), "--splits", "1",
                   "--max-atoms", "10"}),
              0)
        << err_;
    EXPECT_EQ(read(root_ / "b" / "skipped-molecules.tsv"),
              "where\tname\treason\nline 3\tdodecane\tit has 12 heavy atoms, more than the 10 "
              "of --max-atoms\n");
    EXPECT_NE(read(root_ / "b" / "about.txt").find("\nmolecules = 4\n"), std::string::npos);

    const std::string sdf = read(kFixtures / "mols.sdf");
    // The name is on the record's first line, well before the limit, so unlike the long SMILES
    // line this one is reported by name.
    std::string endless = "endless\n";
    // Goes 1 MiB past the 16 MiB limit. The lines begin like the end of a molecule but none is
    // "$$$$", so the record never closes.
    while (endless.size() <= (17u << 20))
        endless += "M  END of nothing at all, again and again\n";
    writeGzipped(path("endless.sdf.gz"), sdf + endless);
    ASSERT_EQ(run({"--molecules", path("endless.sdf.gz"), "--out", path("c"), "--splits", "1"}), 0)
        << err_;
    const std::string skipped = read(root_ / "c" / "skipped-molecules.tsv");
    // Searched for, not compared whole, because the unreadable records of mols.sdf are in the same
    // list.
    EXPECT_NE(skipped.find("\tendless\tthe record is longer than 16 MiB and has no \"$$$$\" line "
                           "to end it\n"),
              std::string::npos)
        << skipped;
}
