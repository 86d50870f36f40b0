// Datasets that come from the data: several tables, or one table grouped by a column.
#include "builder/build_command.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace tessaly;

namespace {

// Rows of four descriptors whose relations differ by series: in "alpha" B follows A, in
// "beta" B runs against it; C misses some values; D is a small count.
std::string rowsOf(const std::string& series, int rows, bool withSeries) {
    std::string text;
    for (int r = 0; r < rows; ++r) {
        const double a = std::sin(r * 1.7) * 10.0 + r;
        const double b = series == "alpha" ? 2.0 * a + std::cos(r * 0.9) : -a + std::sin(r);
        const std::string c = r % 5 == 0 ? "" : std::to_string(std::cos(r * 2.3) + 0.1 * a);
        text += series + std::to_string(r) + (withSeries ? "," + series : "") + "," +
                std::to_string(a) + "," + std::to_string(b) + "," + c + "," +
                std::to_string(r % 4) + "\n";
    }
    return text;
}

class Datasets : public ::testing::Test {
protected:
    int run(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--out", dir_.file("data")});
        std::ostringstream out, err;
        const int status = RunBuildCommand(arguments, out, err);
        err_ = err.str();
        return status;
    }
    std::string data(const std::string& name) const { return dir_.read("data/" + name); }

    TempDir dir_;
    std::string err_;
};

} // namespace

TEST_F(Datasets, SeveralTablesAndAGroupingColumnGiveTheSameFolder) {
    dir_.write("alpha.csv", "mol,A,B,C,D\n" + rowsOf("alpha", 40, false));
    dir_.write("beta.csv", "mol,A,B,C,D\n" + rowsOf("beta", 35, false));
    ASSERT_EQ(run({dir_.file("alpha.csv"), dir_.file("beta.csv")}), 0) << err_;
    const std::string about = data("about.txt");
    for (const char* line : {"tables = alpha.csv, beta.csv\n", "molecules = 75\n", "datasets = 2\n",
                             "split = files\n", "dataset 1 = alpha\n", "dataset 1 molecules = 40\n",
                             "dataset 2 = beta\n", "dataset 2 molecules = 35\n"})
        EXPECT_NE(about.find(line), std::string::npos) << line << " in " << about;
    // Where the tables are, for an export of their columns.
    EXPECT_NE(about.find("tables = alpha.csv, beta.csv\ntable 1 path = " + dir_.file("alpha.csv") +
                         "\ntable 2 path = " + dir_.file("beta.csv") + "\n"),
              std::string::npos)
        << about;
    EXPECT_EQ(about.find("delimiter = "), std::string::npos) << "detected, not forced";
    const std::string minimum = data("corrmat_min.txt"), maximum = data("corrmat_max.txt");
    EXPECT_NE(minimum, maximum) << "B follows A in one series and runs against it in the other";

    // The same rows in one table, the series in a column (and a row without one, left out).
    dir_.write("both.csv", "mol,series,A,B,C,D\n" + rowsOf("alpha", 40, true) + "stray,,1,2,3,4\n" +
                               rowsOf("beta", 35, true));
    ASSERT_EQ(run({dir_.file("both.csv"), "--dataset-column", "series", "--delimiter", "comma"}), 0)
        << err_;
    EXPECT_NE(err_.find("1 row has no value in the dataset column \"series\" and is left out"),
              std::string::npos)
        << err_;
    EXPECT_EQ(data("corrmat_min.txt"), minimum);
    EXPECT_EQ(data("corrmat_max.txt"), maximum);
    EXPECT_NE(data("about.txt").find("split = column series\nmin shared = 30\ndataset 1 = alpha\n"),
              std::string::npos);
    EXPECT_NE(data("about.txt").find("\ndelimiter = comma\n"), std::string::npos);
    EXPECT_NE(data("build-report.tsv").find("series\tidentifier\tnames the datasets"),
              std::string::npos);
}

TEST_F(Datasets, InputsThatCannotMakeDatasetsAreRefused) {
    dir_.write("a.csv", "mol,A,B\nm,1,2\n");
    dir_.write("b.csv", "mol,A,C\nm,1,2\n");
    dir_.write("sub/a.csv", "mol,A,B\nm,1,2\n");
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{dir_.file("a.csv"), dir_.file("b.csv")},
         dir_.file("b.csv") + ", line 1: column 3 is \"C\" where " + dir_.file("a.csv") +
             " has \"B\"; tables built together need the same columns in the same order"},
        {{dir_.file("a.csv"), dir_.file("sub/a.csv")},
         dir_.file("a.csv") + " and " + dir_.file("sub/a.csv") +
             " both give the dataset name \"a\"; rename one of them"},
        {{dir_.file("a.csv"), "--dataset-column", "E"},
         dir_.file("a.csv") + ", line 1: --dataset-column names \"E\", which is no column"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.arguments), 1);
        EXPECT_EQ(err_, "tessaly-build: " + c.message + "\n");
    }
}

TEST_F(Datasets, ADescriptorIsKeptWhenSomeDatasetHasEnoughValuesThatVary) {
    // F is a fragment count absent from series "a" and present in "b"; G has 12 values at most;
    // H has 31 values in "a" (enough for its entropy) and 5 in "b" (not).
    std::string table = "mol,set,A,F,G,H\n";
    for (int r = 0; r < 80; ++r) {
        const bool a = r < 40;
        table += "m" + std::to_string(r) + "," + (a ? "a" : "b") + "," +
                 std::to_string(r * 7 % 11) + "," + (a ? "0" : std::to_string(r % 3)) + "," +
                 (r % 40 < 12 ? std::to_string(r % 4) : "") + "," +
                 ((a && r < 31) || (!a && r < 45) ? std::to_string(r % 5) : "") + "\n";
    }
    dir_.write("t.csv", table);
    ASSERT_EQ(run({dir_.file("t.csv"), "--dataset-column", "set", "--bins", "3"}), 0) << err_;
    const std::string report = data("build-report.tsv");
    // F is constant in "a" and H has too few values in "b": no dataset supports the pair.
    EXPECT_NE(report.find("\nF\tkept\t\t0\t0\t0\tH\t40\t40\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\nG\tdropped\tat most 12 values in a dataset (a), 30 needed in one "
                          "where it varies\t56\t0\t0\t\t12\t12\n"),
              std::string::npos)
        << report;
    // F: entropy 0 in "a", where it is constant; in "b" r % 3 fills 3 bins 13, 14, 13: 0.9994.
    // H: only "a" counts: 31 values r % 5 over 3 bins: {0,1}: 13, {2}: 6, {3,4}: 12.
    const std::string properties = data("properties.txt");
    EXPECT_NE(properties.find("\tF\tF\t0.0000\t0.4997\t0.9994"), std::string::npos) << properties;
    const double p[] = {13.0 / 31, 6.0 / 31, 12.0 / 31};
    double h = 0;
    for (const double x : p)
        h -= x * std::log(x) / std::log(3.0);
    char expected[64];
    std::snprintf(expected, sizeof expected, "\tH\tH\t%.4f\t%.4f\t%.4f", h, h, h);
    EXPECT_NE(properties.find(expected), std::string::npos) << expected << " in " << properties;
}
