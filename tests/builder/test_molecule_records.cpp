// Molecule files cut into records as their bytes arrive, a few at a time.
#include "builder/molecule_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace tessaly;

namespace {

// Every record as "where|name|text|skip", read from bytes given three at a time.
std::vector<std::string> recordsOf(MoleculeFormat format, const std::string& text,
                                   const MoleculeLimits& limits) {
    std::size_t at = 0;
    // The callback hands over at most three bytes and returns 0 at the end of the text. Pairs such
    // as "\r\n" and the four signs of "$$$$" can thus fall into different reads, which the reader
    // has to join.
    MoleculeRecordReader reader(
        format,
        [&](char* buffer, std::size_t capacity) {
            const std::size_t n = std::min({capacity, text.size() - at, std::size_t(3)});
            std::memcpy(buffer, text.data() + at, n);
            at += n;
            return n;
        },
        limits);
    std::vector<std::string> seen;
    std::vector<MoleculeRecord> records;
    // The records are copied out before the next call, as the same vector is passed again.
    while (reader.Next(records, 2))
        for (const MoleculeRecord& r : records)
            seen.push_back(r.where + "|" + r.name + "|" + r.text + "|" + r.skip);
    return seen;
}

} // namespace

TEST(MoleculeRecords, LinesRecordsAndTheirLimits) {
    MoleculeLimits small;
    small.longestLine = 32;
    small.longestRecord = 40;
    // The limit itself is allowed: CCCC[Na+]Cl has exactly 6 heavy atoms and is kept, while the
    // next line has 8 and is skipped.
    small.maxAtoms = 6;
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        MoleculeFormat format;
        std::string text;
        Lines records;
    };
    const Case cases[] = {
        {"line ends of every kind, a header, blank lines",
         MoleculeFormat::Smiles,
         "smiles name\rCCO e\r\nCC\n\r\nC[13CH3]\tm 1\tx",
         {"line 2|e|CCO|", "line 3||CC|", "line 5|m 1|C[13CH3]|"}},
        {"a line too long, then one more",
         MoleculeFormat::Smiles,
         "CCCCCCCCCCCCCCCCCCCCCCCCCCCC long\rCO m\r",
         {"line 1|||the line is longer than 32 bytes", "line 2|m|CO|"}},
        {"too many heavy atoms, hydrogens not counted",
         MoleculeFormat::Smiles,
         "ClCCBr a\nCCCC[Na+]Cl b\n[2H]C([H])C(Cl)c1c[nH]cc1 c\n",
         {"line 1|a|ClCCBr|", "line 2|b|CCCC[Na+]Cl|",
          "line 3|c||it has 8 heavy atoms, more than the 6 of --max-atoms"}},
        {"records, an empty one, one too long without its end",
         MoleculeFormat::SdFile,
         "one\r\nx\r\n$$$$\r\n$$$$\rtwo\ry\r$$$$\rthree\n" + std::string(30, 'z') + "\nmore\n",
         {"record 1 (line 1)|one|one\nx\n|", "record 2 (line 4)|||",
          "record 3 (line 5)|two|two\ny\n|",
          "record 4 (line 8)|three||the record is longer than 40 bytes and has no \"$$$$\" "
          "line to end it"}},
        {"blank lines after the last record are none",
         MoleculeFormat::SdFile,
         "a\n$$$$\n\n  \n",
         {"record 1 (line 1)|a|a\n|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordsOf(c.format, c.text, small), c.records);
    }
}

TEST(MoleculeRecords, HeavyAtomsOfRecords) {
    // The counts line announces 4 atoms and 3 bonds, but the text stops after the atoms, so the
    // count must do without bond lines. C, O and Cl count, H does not.
    const std::string v2000 = "name\n  prog\n\n  4  3  0  0  0  0  0  0  0  0999 V2000\n"
                              "    0.0000    0.0000    0.0000 C   0  0\n"
                              "    0.0000    0.0000    0.0000 O   0  0\n"
                              "    0.0000    0.0000    0.0000 H   0  0\n"
                              "    0.0000    0.0000    0.0000 Cl  0  0\n";
    EXPECT_EQ(RecordHeavyAtoms(v2000), 3u);
    // The V2000-style counts line holds zeros here, so the atoms have to come from the V30 atom
    // block: C and N count, H does not.
    const std::string v3000 = "name\n\n\n  0  0  0     0  0            999 V3000\n"
                              "M  V30 BEGIN CTAB\nM  V30 COUNTS 3 2 0 0 0\nM  V30 BEGIN ATOM\n"
                              "M  V30 1 C 0 0 0 0\nM  V30 2 H 0 0 0 0\nM  V30 3 N 0 0 0 0\n"
                              "M  V30 END ATOM\n";
    EXPECT_EQ(RecordHeavyAtoms(v3000), 2u);
    // Six aromatic carbons, Hg and Br make 8. Hg must not be taken for hydrogen because of its
    // first letter, and [H+] adds nothing.
    EXPECT_EQ(SmilesHeavyAtoms("c1ccccc1[Hg]Br.[H+]"), 8u);
}
