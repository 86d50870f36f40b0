#include "analysis/evidence_report.h"
#include "data/numbers.h"
#include "selection_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessaly;

namespace {

struct SeparatorCase {
    char separator;
    std::vector<std::string> pair, descriptor;
};

} // namespace

// A supported pair, one with too few molecules, one where r is undefined, one where a
// descriptor is constant; a descriptor's range in its own scale, one dataset not counted, one
// without values.
TEST(EvidenceReport, DatasetLinesForTheWindowsInBothSeparators) {
    const std::vector<PairInDataset> pair{{"train", 0.9504, 60, true},
                                          {"test", -0.12, 12, false},
                                          {"tiny", NAN, 1, false},
                                          {"flat", NAN, 30, false}};
    const std::vector<DescriptorInDataset> descriptor{{"train", 60, 2.5, 1234567.0, 0.8734, {}},
                                                      {"test", 12, -0.000125, 3.0, 0.5, {}},
                                                      {"empty", 0, NAN, NAN, 0.0, {}}};
    const SeparatorCase cases[] = {
        {'.',
         {"train: r = 0.950, 60 molecules", "test: r = -0.120, 12 molecules (too few)",
          "tiny: r = n/a, 1 molecule (too few)", "flat: r = n/a, 30 molecules (one does not vary)"},
         {"train: 60 values, 2.5 to 1.23457e+06, entropy 0.873",
          "test: 12 values, -0.000125 to 3, entropy 0.500 (not counted)",
          "empty: 0 values, no range (not counted)"}},
        {',',
         {"train: r = 0,950, 60 molecules", "test: r = -0,120, 12 molecules (too few)",
          "tiny: r = n/a, 1 molecule (too few)", "flat: r = n/a, 30 molecules (one does not vary)"},
         {"train: 60 values, 2,5 to 1,23457e+06, entropy 0,873",
          "test: 12 values, -0,000125 to 3, entropy 0,500 (not counted)",
          "empty: 0 values, no range (not counted)"}},
    };
    for (const SeparatorCase& c : cases) {
        SetDecimalSeparator(c.separator);
        EXPECT_EQ(PairDatasetLines(pair, 20), c.pair);
        EXPECT_EQ(DescriptorDatasetLines(descriptor, 20), c.descriptor);
    }
    SetDecimalSeparator('.');
}

// A folder without the file, with a file of another kind, or with the evidence of another
// build: no evidence, and the reason names the file.
TEST(EvidenceReport, FoldersWithoutUsableEvidenceSayWhy) {
    TempDir dir;
    DataFolder data = SelectionFixture();
    data.folder = dir.folder();
    const auto problem = [&] {
        const FolderEvidence evidence = OpenEvidence(data);
        EXPECT_EQ(evidence.file, nullptr);
        return evidence.problem;
    };
    EXPECT_EQ(problem(), dir.folder() +
                             "evidence.bin: the evidence file is missing or cannot be read; a "
                             "build by this version of tessaly-build writes it");
    dir.write("evidence.bin", "not evidence at all, but long enough for a header to be read "
                              "from it without running out");
    EXPECT_EQ(problem(), dir.folder() + "evidence.bin: is no evidence file of tessaly-build");
    // The bundled folder's evidence belongs to its 404 descriptors, not to these 12.
    data.folder = TESSALY_SAMPLE_DATA;
    EXPECT_EQ(problem(), data.folder +
                             "evidence.bin: holds 404 descriptors, properties.txt 12; they are "
                             "of different builds");
    data.descriptors.resize(404);
    EXPECT_NE(OpenEvidence(data).file, nullptr);
    data.folder.clear();
    EXPECT_EQ(problem(), "the data come from no folder");

    const std::string text = NoEvidenceText("why", "/data/x/");
    EXPECT_NE(text.find("\nwhy\n"), std::string::npos);
    EXPECT_NE(text.find("tessaly-build TABLE... --out /data/x/"), std::string::npos);
}
