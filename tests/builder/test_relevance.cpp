// A build with an activity: each descriptor's correlation with it per dataset, against a plain
// computation, whether the activity is a column or a file of its own; what it refuses; and
// that the activity stays out of the descriptors.
#include "builder/build_command.h"
#include "data/data_folder_loader.h"
#include "data/folder_layout.h"
#include "data/relevance_file.h"
#include "support/plain_folder_check.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <sstream>

using namespace tessaly;

namespace {

// Enough digits for the build to read back the very double kept for the plain computation; NaN
// becomes an empty cell.
std::string number(double value) {
    std::ostringstream text;
    text.precision(17);
    if (!std::isnan(value))
        text << value;
    return text.str();
}

// Two series; the activity pIC50 follows A (weakly in s2), misses some values, and is given for
// every molecule in the file form too, with molecules the table does not have. C misses values;
// D has too few values in s2 for a supported pair there.
struct Fixture {
    std::string table = "mol\tseries\tA\tB\tC\tD\tpIC50\n";
    std::string table_without = "mol\tseries\tA\tB\tC\tD\n";
    // extra1 is in no table, so the build has to pass over activities of unknown molecules.
    std::string activity = "id,pIC50\nextra1,3.5\n";
    // Index 0 is s1 and index 1 is s2, here and in activityOf. Both keep missing values as NaN, so
    // the same position is the same molecule in each.
    std::vector<PlainDataset> datasets{2};
    std::vector<std::vector<double>> activityOf{2};
};

Fixture makeFixture() {
    Fixture f;
    // A fixed seed, so that each call gives the same table and a failure can be repeated.
    std::mt19937_64 random(11);
    std::normal_distribution<double> noise;
    for (int m = 0; m < 110; ++m) {
        // Molecules alternate between the series, 55 in each, so the rows of a dataset are never
        // next to each other in the table.
        const auto s = static_cast<std::size_t>(m % 2);
        const double a = noise(random) * 2 + 5;
        // B follows A in s1 only. C misses every fifth molecule. In s2, D is present only for odd
        // multiples of 7 below 110, which are 7, 21, 35, 49, 63, 77, 91 and 105.
        const double values[] = {a, noise(random) + (s == 0 ? 0.5 * a : 0.0),
                                 m % 5 == 0 ? NAN : a * a / 10 + noise(random),
                                 s == 1 && m % 7 != 0 ? NAN : noise(random)};
        // Missing for molecules 3, 14, 25 and so on up to 102, ten in all. Molecule 91 is one of
        // them, so D and the activity share only 7 molecules in s2.
        const double activity =
            m % 11 == 3 ? NAN : (s == 0 ? 0.8 : 0.3) * a + noise(random) + (m % 3 == 0 ? 0.5 : 0);
        const std::string id = "m" + std::to_string(m);
        std::string row = id + "\t" + (s == 0 ? "s1" : "s2");
        const char* symbols[] = {"A", "B", "C", "D"};
        for (int c = 0; c < 4; ++c) {
            row += "\t" + number(values[c]);
            f.datasets[s][symbols[c]].push_back(values[c]);
        }
        // Both tables get the same row text, so they differ in nothing but the activity column.
        f.table_without += row + "\n";
        f.table += row + "\t" + number(activity) + "\n";
        // A molecule without an activity gets no line here, where the table has an empty cell;
        // both forms must lead to the same result.
        if (!std::isnan(activity))
            f.activity += id + "," + number(activity) + "\n";
        // NaN is pushed too, to stay in step with the descriptor values.
        f.activityOf[s].push_back(activity);
    }
    return f;
}

// Ranks from 1 over the values present in both, ties at their mean rank; NaN elsewhere.
std::vector<double> sharedRanks(const std::vector<double>& x, const std::vector<double>& y) {
    // Rows missing in either list are dropped before ranking. Ranking first and dropping later
    // would leave gaps in the ranks and another correlation.
    std::vector<std::size_t> rows;
    for (std::size_t k = 0; k < x.size(); ++k)
        if (!std::isnan(x[k]) && !std::isnan(y[k]))
            rows.push_back(k);
    std::sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) { return x[a] < x[b]; });
    std::vector<double> ranks(x.size(), NAN);
    // Each round handles one group of equal values, at sorted positions i up to but not including
    // j. With i = 1 and j = 3 the group holds ranks 2 and 3, and (1 + 3 + 1) / 2 gives both 2.5.
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i;
        while (j < rows.size() && x[rows[j]] == x[rows[i]])
            ++j;
        for (std::size_t k = i; k < j; ++k)
            ranks[rows[k]] = (double(i) + double(j) + 1.0) / 2.0;
        i = j;
    }
    return ranks;
}

// errors may be left null when the caller does not need the text.
int build(const std::vector<std::string>& arguments, std::string* errors = nullptr) {
    std::ostringstream out, err;
    const int status = RunBuildCommand(arguments, out, err);
    if (errors)
        *errors = err.str();
    return status;
}

} // namespace

TEST(Relevance, PerDatasetCorrelationEqualsAPlainComputation) {
    const Fixture f = makeFixture();
    TempDir dir;
    dir.write("t.tsv", f.table);
    for (const bool spearman : {false, true}) {
        SCOPED_TRACE(spearman ? "spearman" : "pearson");
        std::string err;
        ASSERT_EQ(build({dir.file("t.tsv"), "--out", dir.file("data"), "--dataset-column", "series",
                         "--min-shared", "20", "--activity", "pIC50", "--method",
                         spearman ? "spearman" : "pearson"},
                        &err),
                  0)
            << err;
        const std::string folder = dir.folder() + "data/";
        const DataFolder data = ReadDataFolder(folder, MatrixKind::Minimum, MatrixSet::Chosen);
        ASSERT_EQ(data.descriptors.size(), 4u) << "the activity is no descriptor";
        const std::optional<Relevance> relevance = ReadRelevance(folder, data.descriptors);
        ASSERT_TRUE(relevance);
        EXPECT_EQ(relevance->activity, "pIC50");
        EXPECT_EQ(relevance->datasets, (std::vector<std::string>{"s1", "s2"}));
        for (std::size_t i = 0; i < data.descriptors.size(); ++i) {
            // No correlation is larger than 1 in size, so the first supported dataset can only
            // lower this or leave it.
            float smallest = 1.0f;
            bool any = false;
            for (std::size_t d = 0; d < 2; ++d) {
                const std::vector<double>& x = f.datasets[d].at(data.descriptors[i].symbol);
                const std::vector<double>& y = f.activityOf[d];
                // Spearman's correlation is Pearson's taken on ranks. The second call swaps its
                // arguments to rank y over the same shared rows.
                const PlainPair plain = spearman
                                            ? PlainCorrelation(sharedRanks(x, y), sharedRanks(y, x))
                                            : PlainCorrelation(x, y);
                SCOPED_TRACE(data.descriptors[i].symbol + " in " + relevance->datasets[d]);
                // Checked before the support test, so the count must be right even where no
                // correlation is given.
                EXPECT_EQ(relevance->MoleculesAt(i, d), plain.molecules);
                // 20 is the --min-shared of the build above, and the two must change together.
                // Below it the file has to hold NaN, as for D in s2.
                if (plain.molecules < 20 || std::isnan(plain.r)) {
                    EXPECT_TRUE(std::isnan(relevance->At(i, d)));
                    continue;
                }
                EXPECT_NEAR(relevance->At(i, d), plain.r, 1e-4);
                smallest = std::min(smallest, relevance->At(i, d) < 0 ? -relevance->At(i, d)
                                                                      : relevance->At(i, d));
                any = true;
            }
            // The smallest size over the supported datasets, or 0 when there are none. It is taken
            // from the values just read, so plain equality holds.
            EXPECT_EQ(relevance->Stable(i), any ? smallest : 0.0f);
        }
    }
    // D has 8 values in s2: unsupported there, so its stable relevance rests on s1 alone.
    EXPECT_NE(dir.read("data/about.txt").find("\nactivity = pIC50\n"), std::string::npos);
}

TEST(Relevance, AnActivityFileGivesWhatTheColumnGivesAndTheMatricesStayAsWithout) {
    const Fixture f = makeFixture();
    TempDir dir;
    dir.write("t.tsv", f.table);
    dir.write("plain.tsv", f.table_without);
    dir.write("act.csv", f.activity);
    const std::vector<std::string> common = {"--dataset-column", "series", "--min-shared", "20"};
    // Adds the shared options to each build, so that the folders differ only in how the activity
    // is given.
    const auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), common.begin(), common.end());
        std::string err;
        EXPECT_EQ(build(arguments, &err), 0) << err;
    };
    run({dir.file("t.tsv"), "--out", dir.file("column"), "--activity", "pIC50"});
    run({dir.file("plain.tsv"), "--out", dir.file("file"), "--activity-file", dir.file("act.csv")});
    run({dir.file("plain.tsv"), "--out", dir.file("none")});
    // Same bytes from both forms, although the file has an extra molecule and leaves out those
    // without a value.
    EXPECT_EQ(dir.read("file/relevance.tsv"), dir.read("column/relevance.tsv"));
    EXPECT_NE(dir.read("file/about.txt").find("\nactivity file = act.csv\n"), std::string::npos);
    // The folder built without any activity is the measure for both others: naming one must not
    // change a byte of the matrices or the evidence.
    for (const char* file : {"properties.txt", "corrmat_min.txt", "corrmat_mean.txt",
                             "corrmat_max.txt", "evidence.bin"}) {
        EXPECT_EQ(dir.read(std::string("column/") + file), dir.read(std::string("none/") + file))
            << file;
        EXPECT_EQ(dir.read(std::string("file/") + file), dir.read(std::string("none/") + file))
            << file;
    }
    EXPECT_NE(dir.read("column/build-report.tsv").find("pIC50\tactivity\t"), std::string::npos);

    // A folder without an activity has no relevance, also when rebuilt over one that had it.
    run({dir.file("plain.tsv"), "--out", dir.file("column")});
    const DataFolder data =
        ReadDataFolder(dir.folder() + "column/", MatrixKind::Minimum, MatrixSet::Chosen);
    EXPECT_FALSE(ReadRelevance(dir.folder() + "column/", data.descriptors));
}

TEST(Relevance, RefusedActivities) {
    TempDir dir;
    const Fixture f = makeFixture();
    dir.write("t.tsv", f.table);
    dir.write("plain.tsv", f.table_without);
    // Each row ends in a tab with nothing behind it, so the activity column exists but has no
    // value in any of the four molecules.
    dir.write("empty.tsv", "mol\tA\tB\tpIC50\nm1\t1\t2\t\nm2\t2\t1\t\nm3\t3\t5\t\nm4\t1\t1\t\n");
    dir.write("twice.csv", "id,pIC50\nm1,5\nm2,6\nm1,7\n");
    dir.write("text.csv", "id,pIC50\nm1,5\nm2,high\n");
    dir.write("three.csv", "id,pIC50,pKi\nm1,5,6\n");
    // In order by itself. It is refused in the last case because t.tsv has a pIC50 column already.
    dir.write("ok.csv", "id,pIC50\nm1,5\n");
    const struct {
        std::vector<std::string> arguments;
        // Only part of the error text, beginning at the file's name, so the temporary folder's
        // path need not be known.
        const char* message;
    } cases[] = {
        {{dir.file("t.tsv"), "--activity", "pKi"}, "--activity names \"pKi\", which is no column"},
        {{dir.file("t.tsv"), "--activity", "series", "--dataset-column", "series"},
         "--activity and --dataset-column name the same column \"series\""},
        {{dir.file("empty.tsv"), "--activity", "pIC50", "--splits", "2", "--min-shared", "3"},
         "the activity \"pIC50\" has no values"},
        {{dir.file("plain.tsv"), "--activity-file", dir.file("twice.csv")},
         "twice.csv, line 4: the molecule \"m1\" has a second, different activity"},
        {{dir.file("plain.tsv"), "--activity-file", dir.file("text.csv")},
         "text.csv, line 3: \"high\" is not a number"},
        {{dir.file("plain.tsv"), "--activity-file", dir.file("three.csv")},
         "three.csv, line 1: an activity file holds two columns"},
        {{dir.file("t.tsv"), "--activity-file", dir.file("ok.csv")},
         "the table has a column \"pIC50\" too"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--out", dir.file("data")});
        std::string err;
        EXPECT_EQ(build(arguments, &err), 1) << c.message;
        // The status is 1 for each of these cases, so only the message shows that the build
        // stopped for the reason meant.
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}
