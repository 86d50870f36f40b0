// The evidence a build keeps, checked against a plain computation per dataset.
#include "builder/build_command.h"
#include "data/errors.h"
#include "data/evidence_format.h"
#include "support/plain_folder_check.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace tessaly;

namespace {

// Three series of different sizes and relations; descriptor C misses values, D is a count that
// is constant in series "s2"; E has fewer values than a dataset needs in "s3".
struct Fixture {
    std::string table = "mol\tseries\tA\tB\tC\tD\tE\n";
    // One entry per series, in the order s1, s2, s3; each keeps a descriptor's values in row
    // order.
    std::vector<PlainDataset> datasets{3};
};

// Builds the same numbers twice: as table text for the build, and as doubles per series for the
// plain computation to check it against.
Fixture makeFixture() {
    Fixture f;
    std::mt19937_64 random(7);
    std::normal_distribution<double> noise;
    const char* names[] = {"s1", "s2", "s3"};
    const std::size_t sizes[] = {60, 45, 35};
    std::size_t filled[] = {0, 0, 0};
    // Of every seven values of m, three go to s1, two to s2 and two to s3, so the series are
    // interleaved in the table. The loop ends when all 60 + 45 + 35 = 140 rows are made.
    for (int m = 0; filled[0] + filled[1] + filled[2] < 140; ++m) {
        const int s = m % 7 < 3 ? 0 : (m % 7 < 5 ? 1 : 2);
        // A full series is skipped before any number is drawn. s3 gets its last row at m = 124, so
        // m = 125 makes no row and the molecule names have gaps.
        if (filled[s] == sizes[s])
            continue;
        ++filled[s];
        const double a = noise(random) * 3 + 10;
        // Braced initializers are evaluated from left to right, which fixes the order of the
        // draws; a missing value draws none. In s3, E is present only where m is divisible by 3,
        // which gives 12 of 35 rows.
        const double values[] = {a, (s == 1 ? -2 : 1.5) * a + noise(random),
                                 m % 4 == 0 ? NAN : a * a / 10 + noise(random),
                                 s == 1 ? 2 : double(m % 5),
                                 s == 2 && m % 3 != 0 ? NAN : noise(random)};
        f.table += "m" + std::to_string(m) + "\t" + names[s];
        const char* symbols[] = {"A", "B", "C", "D", "E"};
        for (int c = 0; c < 5; ++c) {
            std::ostringstream text;
            // Seventeen significant digits let the text read back as the same double, so the build
            // and the plain computation start from equal values.
            text.precision(17);
            if (!std::isnan(values[c]))
                text << values[c];
            f.table += "\t" + text.str();
            // A NaN is stored too, while the table gets an empty field. This keeps the vectors of
            // a series aligned row by row, as pairs need.
            f.datasets[std::size_t(s)][symbols[c]].push_back(values[c]);
        }
        f.table += "\n";
    }
    return f;
}

} // namespace

TEST(Evidence, PerDatasetFiguresEqualAPlainComputationAndTheMatricesFollowTheSupport) {
    TempDir dir;
    const Fixture f = makeFixture();
    dir.write("t.tsv", f.table);
    std::ostringstream out, err;
    ASSERT_EQ(RunBuildCommand({dir.file("t.tsv"), "--out", dir.file("data"), "--dataset-column",
                               "series", "--min-shared", "20", "--bins", "5"},
                              out, err),
              0)
        << err.str();
    ExpectFolderMatchesPlainComputation(dir.folder() + "data/", f.datasets);

    const EvidenceFile evidence(dir.folder() + "data/");
    EXPECT_EQ(evidence.Datasets(), (std::vector<std::string>{"s1", "s2", "s3"}));
    EXPECT_EQ(evidence.Molecules(), (std::vector<std::uint64_t>{60, 45, 35}));
    EXPECT_EQ(evidence.MinShared(), 20u);
    // E has 12 values in s3: its pairs there are computed but not supported.
    const auto pair = evidence.Pair(4, 0);
    // Descriptors are numbered by column without the molecule and the series, so 4 is E and 0 is
    // A. A has no gaps, so E alone limits the shared molecules: 12 is below the 20 asked for,
    // while s1 has 60.
    EXPECT_EQ(pair[2].molecules, 12u);
    EXPECT_FALSE(pair[2].supported);
    EXPECT_TRUE(pair[0].supported);
    // D is constant in s2: one full bin, entropy 0; its histogram counts every value.
    const auto d = evidence.Descriptor(3);
    EXPECT_EQ(d[1].histogram, (std::vector<std::uint32_t>{45, 0, 0, 0, 0}));
    EXPECT_EQ(d[1].entropy, 0.0);
    std::uint32_t counted = 0;
    for (const std::uint32_t n : d[0].histogram)
        counted += n;
    EXPECT_EQ(counted, 60u);
    // Every molecule of these small series is in the sample, with its values.
    const PairSample sample = evidence.Sample(0, 1);
    // A and B are never missing, so all 140 rows take part. The sample is ordered by dataset and
    // not as in the table: s1 fills 0 to 59, s2 60 to 104 and s3 105 to 139, so entry 139 is row
    // 34 of s3.
    ASSERT_EQ(sample.x.size(), 140u);
    EXPECT_EQ(sample.dataset[59], 0u);
    EXPECT_EQ(sample.dataset[60], 1u);
    EXPECT_FLOAT_EQ(sample.x[60], float(f.datasets[1].at("A")[0]));
    EXPECT_FLOAT_EQ(sample.y[139], float(f.datasets[2].at("B")[34]));
}

TEST(Evidence, AFileThatIsNotWholeOrOfAnotherVersionIsRefused) {
    TempDir dir;
    const Fixture f = makeFixture();
    dir.write("t.tsv", f.table);
    std::ostringstream out, err;
    ASSERT_EQ(
        RunBuildCommand(
            {dir.file("t.tsv"), "--out", dir.file("data"), "--dataset-column", "series"}, out, err),
        0);
    // The whole file is kept in memory because the cases below overwrite it on disk.
    const std::string bytes = dir.read("data/evidence.bin");
    const std::string path = dir.folder() + "data/evidence.bin";
    std::string newer = bytes, damaged = bytes;
    newer[kVersionAt] = 2;
    // With the low byte first, the count 3 becomes 0x40000003, or 1,073,741,827. The file keeps
    // its length, and the message about the header is expected, not the one about a file that is
    // not whole.
    damaged[kDatasetsAt + 3] = 0x40; // a billion datasets
    const struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {bytes.substr(0, bytes.size() - 1),
         ": the evidence file is not whole; rebuild the data folder"},
        {newer, ": is an evidence file of version 2, which this version reads not; rebuild the "
                "data folder"},
        {"text", ": is no evidence file of tessaly-build"},
        {damaged, ": the evidence file's header is damaged; rebuild the data folder"},
    };
    for (const auto& c : cases) {
        dir.write("data/evidence.bin", c.bytes);
        try {
            // The constructor alone must refuse the file, before any figure is asked for.
            EvidenceFile file(dir.folder() + "data/");
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.message;
        } catch (const TessalyError& e) {
            EXPECT_EQ(e.what(), path + c.message);
        }
    }
}
