// Tables in memory build the data folder their text builds, with messages naming rows and
// columns.
#include "builder/build_command.h"
#include "builder/data_builder.h"
#include "builder/memory_rows.h"
#include "data/errors.h"
#include "data/table_format.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace tessaly;

namespace {

// Stands for a missing cell: text() writes it as an empty cell, while table() hands the NaN over
// as it is.
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// Four descriptors over 30 molecules: B follows A, C runs against it with gaps, D is a count.
struct Columns {
    // Runs in step with values: symbols[i] names the column values[i].
    std::vector<std::string> symbols{"A", "B", "C", "D"};
    std::vector<std::vector<double>> values;
    Columns() : values(4) {
        for (int r = 0; r < 30; ++r) {
            const double a = std::sin(r * 1.3) * 5.0 + r * 0.5;
            values[0].push_back(a);
            values[1].push_back(2.0 * a + std::cos(r * 0.7));
            // Rows 0, 6, 12, 18 and 24 are missing, which leaves C 25 of its 30 values.
            values[2].push_back(r % 6 == 0 ? kMissing : -a + std::sin(r * 2.1));
            values[3].push_back(r % 4);
        }
    }
    // The same values as a table's text, with the shortest exact decimals.
    std::string text() const {
        std::string out = "molecule";
        for (const std::string& s : symbols)
            out += "," + s;
        out += "\n";
        for (std::size_t r = 0; r < values[0].size(); ++r) {
            out += "m" + std::to_string(r);
            for (const auto& column : values) {
                std::ostringstream cell;
                // 17 significant digits are enough for any double to read back as the same value,
                // so the text build starts from the same numbers as the build from memory.
                cell.precision(17);
                // A missing value leaves the stream empty, so the row gets nothing between its
                // commas and the later columns keep their places.
                if (!std::isnan(column[r]))
                    cell << column[r];
                out += "," + cell.str();
            }
            out += "\n";
        }
        return out;
    }
    // The table holds pointers into values rather than copies. This object must outlive each table
    // taken from it, and its columns must not grow or shrink meanwhile.
    MemoryTable table() const {
        MemoryTable t;
        t.name = "frame";
        t.moleculeColumn = "molecule";
        t.rows = values[0].size();
        t.symbols = symbols;
        for (const auto& column : values)
            t.columns.push_back(column.data());
        return t;
    }
};

BuildOptions optionsFor(const std::string& out) {
    BuildOptions options;
    // These must match the --min-shared 5 and --splits 3 given to the command below, or the two
    // folders would differ for a reason other than where the rows came from.
    options.outDir = out;
    options.minShared = 5;
    options.splits = 3;
    return options;
}

DatasetRule slices(std::size_t k) {
    DatasetRule rule;
    rule.slices = k;
    return rule;
}

} // namespace

// Builds the same values twice, once through the command from a CSV file and once through the
// library from memory, then compares the folders file by file.
TEST(MemoryRows, BuildTheFolderOfTheSameTable) {
    TempDir dir;
    const Columns columns;
    dir.write("t.csv", columns.text());
    std::ostringstream out, err;
    ASSERT_EQ(RunBuildCommand({dir.file("t.csv"), "--out", dir.file("text"), "--min-shared", "5",
                               "--splits", "3"},
                              out, err),
              0)
        << err.str();
    // The rows read through pointers into columns, which is why columns is declared in the test
    // and lives until the build is done.
    auto rows = OpenMemoryRows({columns.table()}, {}, slices(3));
    const BuildResult result = BuildDataFolder(*rows, optionsFor(dir.file("memory")));
    EXPECT_EQ(result.molecules, 30u);
    for (const char* file : {"properties.txt", "corrmat_min.txt", "corrmat_mean.txt",
                             "corrmat_max.txt", "build-report.tsv", "evidence.bin"})
        EXPECT_EQ(dir.read(std::string("memory/") + file), dir.read(std::string("text/") + file))
            << file;
    // about.txt is left out of the byte comparison and is only searched for the line with the
    // table's name.
    EXPECT_NE(dir.read("memory/about.txt").find("frame = frame\n"), std::string::npos);
}

TEST(MemoryRows, MessagesNameTheFramesRowsAndColumns) {
    TempDir dir;
    Columns columns;
    // Written into the shared column, so each table made below points at this marked cell too;
    // only odd also carries an entry with the cell's text.
    columns.values[1][7] = kTextCell;
    MemoryTable odd = columns.table();
    // Indices count from 0: column 1 is B and row 7 is the eighth molecule. The message shows the
    // given row name and column symbol instead.
    odd.odd.push_back({1, 7, CellKind::Text, "12,5x"});
    odd.rowNames[7] = "\"m7\"";
    BuildOptions strict = optionsFor(dir.file("out"));
    strict.strict = true;

    MemoryTable renamed = columns.table();
    // Index 2 becomes "column 3" in the message, as columns without a usable symbol are counted
    // from 1.
    renamed.symbols[2] = "A";
    MemoryTable unnamed = columns.table();
    unnamed.symbols[3] = "";
    MemoryTable second = columns.table();
    second.name = "frame 2";
    // The symbol and its column pointer go together, so that the two lists keep the same length.
    second.symbols.pop_back();
    second.columns.pop_back();
    MemoryTable empty = columns.table();
    empty.name = "frame 2";
    // Only the row count changes; symbols and pointers stay, so the lack of molecules is the one
    // thing to refuse.
    empty.rows = 0;

    const struct {
        std::vector<MemoryTable> tables;
        DatasetRule rule;
        const BuildOptions& options;
        std::string message;
    } cases[] = {
        {{odd}, slices(3), strict, "frame, row \"m7\", column \"B\": \"12,5x\" is not a number"},
        {{columns.table()},
         slices(31),
         strict,
         "frame, row 29: the table ends after 30 molecules, fewer than the 31 datasets to fill"},
        {{renamed},
         slices(3),
         strict,
         "frame, column 3: the descriptor symbol \"A\" is already used in column 1"},
        {{unnamed}, slices(3), strict, "frame, column 4: the descriptor symbol is empty"},
        {{columns.table(), second},
         DatasetRule{DatasetRule::Kind::Files, 1, {}, 1, {}},
         strict,
         "frame 2, column 4: nothing where frame has \"D\"; tables built together need the same "
         "columns in the same order"},
        {{columns.table(), empty},
         DatasetRule{DatasetRule::Kind::Files, 1, {}, 1, {}},
         strict,
         "frame 2: the table holds no molecules"},
    };
    for (const auto& c : cases) {
        try {
            // Opening and building share one try block, so a case passes whichever of the two
            // steps throws.
            auto rows = OpenMemoryRows(c.tables, {"one", "two"}, c.rule);
            BuildDataFolder(*rows, c.options);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const TessalyError& e) {
            // The whole message must be equal, so a change of wording in the builder needs the
            // same change here.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // Each case writes to the same folder, so this one check shows that no refused build left it
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
}
