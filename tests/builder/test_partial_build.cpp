// Builds in shards: partial results merged give the folder of one build over all the shards.
#include "builder/build_command.h"
#include "builder/pairwise_sums.h"
#include "builder/partial_file.h"
#include "data/evidence_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace tessaly;

namespace {

// Rows of a series: A and B related with a sign that depends on the series, C missing every
// fifth value, D a small count, "note" text (an identifier column).
std::string rowsOf(const std::string& series, int first, int rows, bool withSeries) {
    // Values depend only on the series and the row number, so rows 0 to 49 and rows 50 to 79
    // written apart are the same text as rows 0 to 79 written at once. The shards rely on this.
    std::string text;
    for (int r = first; r < first + rows; ++r) {
        const double a = std::sin(r * 1.7) * 10.0 + r;
        // alpha's B rises with A and beta's falls, so the two datasets give this pair correlations
        // of opposite sign.
        const double b = series == "alpha" ? 2.0 * a + std::cos(r * 0.9) : -a + std::sin(r);
        // Rounded to six decimals, which does no harm: the single build and the shards read the
        // same rounded text.
        const std::string c = r % 5 == 0 ? "" : std::to_string(std::cos(r * 2.3) + 0.1 * a);
        // The order of the cells must follow kHeader, or kGroupedHeader when withSeries is set.
        text += series + std::to_string(r) + (withSeries ? "," + series : "") + ",n" +
                std::to_string(r % 7) + "," + std::to_string(a) + "," + std::to_string(b) + "," +
                c + "," + std::to_string(r % 4) + "\n";
    }
    return text;
}

const char* const kHeader = "mol,note,A,B,C,D\n";
const char* const kGroupedHeader = "mol,series,note,A,B,C,D\n";

// The files of a data folder that must equal a single build's; about.txt but for the lines
// that name the inputs and the time.
const std::vector<std::string> kSameFiles = {
    "properties.txt", "corrmat_min.txt", "corrmat_mean.txt", "corrmat_max.txt", "build-report.tsv"};

// Runs the build command inside a temporary folder and keeps the error text of the last run for
// the failure messages.
class PartialBuild : public ::testing::Test {
protected:
    // Replaces err_ on each call, so a check on the message must come before the next run.
    int run(std::vector<std::string> arguments) {
        std::ostringstream out, err;
        const int status = RunBuildCommand(arguments, out, err);
        err_ = err.str();
        return status;
    }
    // Ranges of each shard, merged; sums of each, merged into folder out. extra: the shards'
    // options. Returns the first failing status.
    void buildInShards(const std::vector<std::vector<std::string>>& shards,
                       const std::vector<std::string>& extra, const std::string& out) {
        // Both lists start with --merge, so that sums can take each new part at position 1, just
        // behind it.
        std::vector<std::string> ranges = {"--merge"}, sums = {"--merge"};
        for (std::size_t s = 0; s < shards.size(); ++s) {
            std::vector<std::string> job = shards[s];
            job.insert(job.end(), extra.begin(), extra.end());
            const std::string part = dir_.file("s" + std::to_string(s));
            // A copy, since job itself goes on to become the sums job of the same shard with the
            // same tables and options.
            std::vector<std::string> first = job;
            first.insert(first.end(), {"--partial", "ranges", "--out", part + ".ranges"});
            ASSERT_EQ(run(first), 0) << err_;
            ranges.push_back(part + ".ranges");
            job.insert(job.end(), {"--partial", "sums", "--ranges", dir_.file("all.ranges"),
                                   "--out", part + ".sums"});
            // Kept for later: the sums job names all.ranges, which exists only once the ranges of
            // all the shards are merged below.
            jobs_.push_back(job);
            // Merged in the other order: the order of the parts does not matter.
            sums.insert(sums.begin() + 1, part + ".sums");
        }
        ranges.insert(ranges.end(), {"--out", dir_.file("all.ranges")});
        // The second pass can start only now, because each shard is summed against the ranges of
        // all shards together, not its own.
        ASSERT_EQ(run(ranges), 0) << err_;
        // Runs everything in jobs_, so a test that calls this function more than once has to clear
        // the list in between.
        for (const auto& job : jobs_)
            ASSERT_EQ(run(job), 0) << err_;
        sums.insert(sums.end(), {"--ranges", dir_.file("all.ranges"), "--out", dir_.file(out)});
        ASSERT_EQ(run(sums), 0) << err_;
    }
    static std::string withoutLines(std::string about, const std::vector<std::string>& keys) {
        std::string kept;
        std::istringstream in(about);
        for (std::string line; std::getline(in, line);) {
            bool drop = false;
            // A key drops only a line that starts with it followed by " = ". So "table" drops
            // "table = ..." but leaves "table 1 path = ...", which needs a key of its own.
            for (const std::string& key : keys)
                drop |= line.rfind(key + " = ", 0) == 0;
            if (!drop)
                kept += line + "\n";
        }
        return kept;
    }

    TempDir dir_;
    // Error output of the latest run, whether it failed or not.
    std::string err_;
    // Sums jobs waiting for the merged ranges; filled and run by buildInShards.
    std::vector<std::vector<std::string>> jobs_;
};

} // namespace

TEST_F(PartialBuild, MergedShardsGiveTheFolderOfOneBuild) {
    // One table grouped by a column, cut into three shards where both series span shards; and
    // two tables that are a dataset each, one per shard.
    dir_.write("whole.csv", kGroupedHeader + rowsOf("alpha", 0, 50, true) + "stray,,x,1,2,3,4\n" +
                                rowsOf("beta", 0, 45, true) + rowsOf("alpha", 50, 30, true));
    dir_.write("g1.csv", kGroupedHeader + rowsOf("alpha", 0, 50, true) + "stray,,x,1,2,3,4\n");
    dir_.write("g2.csv", kGroupedHeader + rowsOf("beta", 0, 45, true));
    dir_.write("g3.csv", kGroupedHeader + rowsOf("alpha", 50, 30, true));
    dir_.write("alpha.csv", kHeader + rowsOf("alpha", 0, 60, false));
    dir_.write("beta.csv", kHeader + rowsOf("beta", 0, 45, false));
    const struct {
        std::vector<std::string> whole;
        std::vector<std::vector<std::string>> shards;
        std::vector<std::string> options;
        // The first case reads one table as a whole and three as shards, so its table lines differ
        // by design. The second reads the same two files both ways and needs no exception.
        std::vector<std::string> inputLines; // about.txt lines that name other inputs
    } cases[] = {
        {{dir_.file("whole.csv")},
         {{dir_.file("g1.csv")}, {dir_.file("g2.csv")}, {dir_.file("g3.csv")}},
         {"--dataset-column", "series", "--min-shared", "10", "--bins", "7"},
         {"table", "tables"}},
        {{dir_.file("alpha.csv"), dir_.file("beta.csv")},
         {{dir_.file("alpha.csv")}, {dir_.file("beta.csv")}},
         {"--id-columns", "note"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.whole.front());
        // Without this the second case would run the first case's sums jobs again, against ranges
        // that are not theirs.
        jobs_.clear();
        std::vector<std::string> whole = c.whole;
        // The single build gets the same options as the shards, so the way the rows are split is
        // the only difference.
        whole.insert(whole.end(), c.options.begin(), c.options.end());
        whole.insert(whole.end(), {"--out", dir_.file("one")});
        ASSERT_EQ(run(whole), 0) << err_;
        buildInShards(c.shards, c.options, "merged");
        for (const std::string& file : kSameFiles)
            EXPECT_EQ(dir_.read("merged/" + file), dir_.read("one/" + file)) << file;
        // The merge cannot tell where its shards' jobs read their tables.
        EXPECT_EQ(dir_.read("merged/about.txt").find(" path = "), std::string::npos);
        // Lines allowed to differ: those of the case, the build time, and the table paths that
        // only the single build writes.
        std::vector<std::string> differ = c.inputLines;
        differ.insert(differ.end(), {"built", "table 1 path", "table 2 path"});
        EXPECT_EQ(withoutLines(dir_.read("merged/about.txt"), differ),
                  withoutLines(dir_.read("one/about.txt"), differ));
        // Only the size is compared here; the figures and the sample inside are checked by the
        // next test.
        EXPECT_EQ(dir_.read("merged/evidence.bin").size(), dir_.read("one/evidence.bin").size());
    }
}

TEST_F(PartialBuild, MergedEvidenceHasTheSameFiguresAndASampleFairToEveryShard) {
    // One dataset over two shards of 1,500 and 700 molecules, told apart by A's values: the
    // merged sample of 1,000 takes from each in proportion, about 682 and 318.
    const auto shard = [](int rows, double offset) {
        // The fraction of r * 0.618034 spreads A over one unit above offset. One shard stays near
        // 0 to 1 and the other near 10 to 11, so a sampled A value tells which shard it came from.
        std::string text = "mol,series,A,B\n";
        for (int r = 0; r < rows; ++r) {
            const double a = offset + std::fmod(r * 0.618034, 1.0);
            text += "m" + std::to_string(r) + ",s," + std::to_string(a) + "," +
                    std::to_string(std::sin(a * 7.0 + r)) + "\n";
        }
        return text;
    };
    dir_.write("lo.csv", shard(1500, 0.0));
    dir_.write("hi.csv", shard(700, 10.0));
    // The header "mol,series,A,B\n" is 15 characters long, so substr(15) leaves only the rows of
    // the second shard. A change to the header needs a new number here.
    dir_.write("whole.csv", shard(1500, 0.0) + shard(700, 10.0).substr(15));
    ASSERT_EQ(
        run({dir_.file("whole.csv"), "--dataset-column", "series", "--out", dir_.file("one")}), 0)
        << err_;
    // Both shards carry the series "s", so the merge has to join them into one dataset instead of
    // listing two.
    buildInShards({{dir_.file("lo.csv")}, {dir_.file("hi.csv")}}, {"--dataset-column", "series"},
                  "merged");
    const EvidenceFile one(dir_.folder() + "one/"), merged(dir_.folder() + "merged/");
    EXPECT_EQ(merged.Molecules(), one.Molecules());
    const std::vector<PairInDataset> pairOne = one.Pair(0, 1), pairMerged = merged.Pair(0, 1);
    ASSERT_EQ(pairMerged.size(), 1u);
    EXPECT_EQ(pairMerged[0].molecules, pairOne[0].molecules);
    // The correlation gets a small tolerance because the shards add their numbers in another
    // order; molecule counts and histograms must be equal.
    EXPECT_NEAR(pairMerged[0].r, pairOne[0].r, 1e-6);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(merged.Descriptor(i)[0].histogram, one.Descriptor(i)[0].histogram);
    const PairSample sample = merged.Sample(0, 1);
    ASSERT_EQ(sample.x.size(), 1000u);
    // x holds the values of A, the first descriptor of the pair, and only hi.csv has values of 10
    // or more.
    const auto fromHi =
        std::count_if(sample.x.begin(), sample.x.end(), [](float x) { return x >= 10; });
    // The second shard's fair share is 1000 * 700 / 2200, about 318. The margin of 60 leaves room
    // for chance, yet a sample that took 500 from each shard would fail.
    EXPECT_GT(fromHi, 318 - 60);
    EXPECT_LT(fromHi, 318 + 60);
}

TEST_F(PartialBuild, SumsOfShardsAddUpToTheSumsOfAllRows) {
    // The order of additions differs from one pass over all rows: the correlations agree to far
    // below the four decimals written, and the sums survive their file exactly.
    const std::size_t q = 3, n = 500;
    // One row after another: the value of column c in row r is at r * q + c.
    std::vector<double> values(n * q);
    for (std::size_t r = 0; r < n; ++r) {
        const auto x = static_cast<double>(r);
        // A large offset with a spread of only a thirtieth of it, the kind of column where sums of
        // squares lose digits unless they are taken with care.
        values[r * q] = std::sin(x) * 1e6 + 3e7;
        values[r * q + 1] = values[r * q] * 1e-3 + std::cos(x * 0.3);
        // Missing in rows 0, 3, 6 and so on, 167 of the 500, which leaves 333 rows for pairs with
        // this column.
        values[r * q + 2] = r % 3 == 0 ? NAN : std::exp(std::sin(x * 0.1));
    }
    // The first argument is above the largest size in each column: 4e7 against at most 3.1e7, 4e4
    // against about 3.1e4, and 3.0 against e, about 2.72.
    const std::vector<ColumnShape> shapes = {ShapeFor(4e7, 3e7), ShapeFor(4e4, 3e4),
                                             ShapeFor(3.0, 1.0)};
    // Only the third column has gaps, so only its flag is set. The flags follow the order of the
    // shapes.
    const std::vector<char> incomplete = {0, 0, 1};
    const std::vector<std::size_t> columns = {0, 1, 2};
    // Sums over the rows from up to but not including to, so sumsOf(0, 123) and sumsOf(123, n)
    // cover each row once.
    const auto sumsOf = [&](std::size_t from, std::size_t to) {
        std::vector<DatasetSums> sums;
        sums.emplace_back(shapes, incomplete, 1);
        std::vector<std::vector<const double*>> rows(1);
        // Pointers to the starts of the rows; values has to stay in place until AddBatches
        // returns.
        for (std::size_t r = from; r < to; ++r)
            rows[0].push_back(values.data() + r * q);
        AddBatches(sums, rows, columns);
        // An element of a local vector is not moved on return by itself, so the move is asked for.
        return std::move(sums.front());
    };
    const DatasetSums whole = sumsOf(0, n);
    DatasetSums merged = sumsOf(0, 123);
    SumsPart part;
    // The row count, 377, must match the rows summed in the next line.
    part.shard = {"b.csv", n - 123, {}};
    part.sums = {sumsOf(123, n).Save()};
    // One entry for the one dataset, left empty as this test looks only at the sums.
    part.counts = {{}};
    part.samples = {{}};
    dir_.write("b.sums", SumsText(part));
    const SumsPart back = ReadSumsPart(dir_.file("b.sums"));
    ASSERT_EQ(back.sums.size(), 1u);
    // Compared with plain equality: a value that lost even its last digit on the way through the
    // text would fail.
    EXPECT_EQ(back.sums[0].gram, part.sums[0].gram);
    EXPECT_EQ(back.sums[0].cross, part.sums[0].cross);
    // The first 123 rows were summed in memory and the rest came from the file; Add must accept
    // them and leave the total in merged.
    ASSERT_TRUE(merged.Add(back.sums[0]));
    for (std::size_t i = 0; i < q; ++i)
        for (std::size_t j = 0; j < i; ++j) {
            double a = 0.0, b = 0.0;
            ASSERT_TRUE(whole.Correlation(i, j, a));
            ASSERT_TRUE(merged.Correlation(i, j, b));
            EXPECT_NEAR(a, b, 1e-12) << i << "," << j;
            EXPECT_EQ(whole.RowsWithBoth(i, j), merged.RowsWithBoth(i, j));
        }
    // Sums of other descriptors do not fit.
    DatasetSums other({shapes[0], shapes[1]}, {0, 0}, 1);
    EXPECT_FALSE(other.Add(back.sums[0]));
}

TEST_F(PartialBuild, PartsThatDoNotBelongTogetherAreRefused) {
    dir_.write("a.csv", kHeader + rowsOf("alpha", 0, 40, false));
    dir_.write("b.csv", kHeader + rowsOf("beta", 0, 40, false));
    // Its last column is called E where the other tables have D, which makes its ranges impossible
    // to merge with theirs.
    dir_.write("c.csv", "mol,note,A,B,C,E\n" + rowsOf("beta", 0, 40, false));
    const auto file = [&](const char* name) { return dir_.file(name); };
    const auto ranges = [&](const char* table, const char* out,
                            std::vector<std::string> more = {}) {
        std::vector<std::string> arguments = {file(table), "--partial", "ranges", "--out",
                                              file(out)};
        arguments.insert(arguments.end(), more.begin(), more.end());
        ASSERT_EQ(run(arguments), 0) << err_;
    };
    ranges("a.csv", "a.ranges");
    ranges("b.csv", "b.ranges");
    // The same table as before with another bin count, so only the options set this part apart.
    ranges("b.csv", "b10.ranges", {"--bins", "10"});
    ranges("c.csv", "c.ranges");
    ASSERT_EQ(run({"--merge", file("a.ranges"), file("b.ranges"), "--out", file("ab.ranges")}), 0)
        << err_;
    // A merge of a single part. The sums job below accepts its result, while the unmerged b.ranges
    // is refused in the cases.
    ASSERT_EQ(run({"--merge", file("a.ranges"), "--out", file("a.merged")}), 0) << err_;
    // Returns the status instead of asserting, because the last call in this test is meant to
    // fail.
    const auto sums = [&](const char* table, const char* rangesFile, const char* out) {
        return run(
            {file(table), "--partial", "sums", "--ranges", file(rangesFile), "--out", file(out)});
    };
    ASSERT_EQ(sums("a.csv", "ab.ranges", "a.sums"), 0) << err_;
    ASSERT_EQ(sums("b.csv", "ab.ranges", "b.sums"), 0) << err_;
    // The same rows as a.sums but summed against the ranges of a.csv alone, so the two must not
    // pass for each other.
    ASSERT_EQ(sums("a.csv", "a.merged", "a-alone.sums"), 0) << err_;
    // Half of a good file: its beginning is in order, and the loss shows only when the end is
    // missing.
    dir_.write("cut.sums", dir_.read("b.sums").substr(0, dir_.read("b.sums").size() / 2));
    // Names format 2 in its first line, one more than the format this build reads.
    dir_.write("future.ranges", "tessaly-partial\t2\tranges\nend\n");
    dir_.write("table.ranges", dir_.read("a.csv"));

    // Status 2 is expected where the options alone rule the job out, and 1 where the tables, the
    // parts or the output path decide. The order matters: one case names b.ranges as its output
    // and must leave it whole, since a later case reads it.
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {{file("a.csv"), "--partial", "ranges", "--method", "spearman", "--out", file("x")},
         2,
         "--partial builds Pearson correlations only: a Spearman build ranks all of a dataset's "
         "values at once and cannot be split into shards"},
        {{file("a.csv"), "--partial", "ranges", "--splits", "3", "--out", file("x")},
         2,
         "--splits slices the rows of all shards"},
        {{file("a.csv"), "--partial", "sums", "--out", file("x")},
         2,
         "--partial sums needs the merged ranges (--ranges FILE)"},
        {{file("a.csv"), "--partial", "ranges", "--activity", "A", "--out", file("x")},
         2,
         "--activity is not kept by builds in shards yet"},
        {{"--merge", file("a.sums"), "--activity-file", file("a.csv"), "--out", file("x")},
         2,
         "--activity-file is not kept by builds in shards yet"},
        {{"--merge", file("a.sums"), file("b.sums"), "--bins", "5", "--out", file("x")},
         2,
         "--bins belongs to the shards' jobs"},
        {{"--merge", file("a.ranges"), file("b10.ranges"), "--out", file("x")},
         1,
         file("b10.ranges") + ": was made with other options"},
        {{"--merge", file("a.ranges"), file("c.ranges"), "--out", file("x")},
         1,
         file("c.ranges") + ": its shard has other columns than that of " + file("a.ranges")},
        {{file("a.csv"), "--partial", "ranges", "--out", file("a.csv")},
         1,
         file("a.csv") + ": is the table; choose another --out"},
        {{"--merge", file("a.ranges"), file("b.ranges"), "--out", file("nodir/all.ranges")},
         1,
         file("nodir/all.ranges") +
             ": the partial result cannot be written (No such file or directory)"},
        {{"--merge", file("a.ranges"), file("b.ranges"), "--out", file("b.ranges")},
         1,
         file("b.ranges") + ": is the partial result; choose another --out"},
        {{"--merge", file("a.ranges"), file("a.ranges"), "--out", file("x")},
         1,
         "shard a.csv is also in " + file("a.ranges") + "; give each shard once"},
        {{file("b.csv"), "--partial", "sums", "--ranges", file("b.ranges"), "--out", file("x")},
         1,
         file("b.ranges") + ": holds the ranges of one shard; merge every shard's ranges first"},
        {{file("c.csv"), "--partial", "sums", "--ranges", file("ab.ranges"), "--out", file("x")},
         1,
         "c.csv: is no shard of the ranges " + file("ab.ranges")},
        {{file("b.csv"), "--partial", "sums", "--ranges", file("ab.ranges"), "--bins", "10",
          "--out", file("x")},
         1,
         file("ab.ranges") + ": its ranges were taken with other options"},
        {{"--merge", file("a.sums"), "--ranges", file("ab.ranges"), "--out", file("x")},
         1,
         "shard b.csv of " + file("ab.ranges") +
             " has no sums among the parts given; run its sums job and give its file"},
        {{"--merge", file("a.sums"), file("b.sums"), file("a.sums"), "--ranges", file("ab.ranges"),
          "--out", file("x")},
         1,
         file("a.sums") + ": shard a.csv is also in " + file("a.sums")},
        {{"--merge", file("a-alone.sums"), file("b.sums"), "--ranges", file("ab.ranges"), "--out",
          file("x")},
         1,
         file("a-alone.sums") + ": was summed with other ranges than " + file("ab.ranges")},
        {{"--merge", file("a.sums"), file("b.sums"), "--out", file("x")},
         1,
         "merging the shards' sums needs their merged ranges (--ranges FILE)"},
        {{"--merge", file("a.sums"), file("cut.sums"), "--ranges", file("ab.ranges"), "--out",
          file("x")},
         1,
         file("cut.sums") + ": ends early"},
        {{"--merge", file("future.ranges"), "--out", file("x")},
         1,
         file("future.ranges") +
             ": is a partial result of format 2, and this tessaly-build reads format 1"},
        {{"--merge", file("table.ranges"), "--out", file("x")},
         1,
         file("table.ranges") + ": is not a partial result of tessaly-build"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.arguments), c.status) << c.message << "\n" << err_;
        // Searches for the message within the error output, which may hold more around it.
        EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    }
    // The refused jobs that name x as output share it, so one check covers them all.
    EXPECT_FALSE(std::filesystem::exists(file("x")));

    // A shard whose table changed between its two passes.
    dir_.write("b.csv", kHeader + rowsOf("beta", 0, 41, false));
    EXPECT_EQ(sums("b.csv", "ab.ranges", "x"), 1);
    EXPECT_NE(err_.find("b.csv: has 41 rows, and had 40 when its ranges were taken"),
              std::string::npos)
        << err_;
}
