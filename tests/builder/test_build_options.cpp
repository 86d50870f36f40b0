// tessaly-build's option table: what partial results keep of it, what a merge refuses, the
// checks of BuildOptions and the Python keywords, each read from the rows alone, so that a new
// option is held to them without a test of its own.
#include "builder/build_command.h"
#include "builder/build_options.h"
#include "builder/shaping_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace tessaly;

namespace {

// The parser's complaint as text, or "no mistake" when it accepts the arguments, so that a test
// compares one string for either outcome. Only CommandLineError is caught; an exception of another
// kind fails the calling test.
std::string mistake(const std::vector<std::string>& arguments) {
    try {
        ParseBuildArguments(arguments);
    } catch (const CommandLineError& e) {
        return e.what();
    }
    return "no mistake";
}

} // namespace

TEST(BuildOptions, PartialResultsKeepTheShapingOptionsInTheirPlaces) {
    // The files of earlier builds hold these in this order; options added since come after.
    const std::vector<std::pair<std::string, std::string>> earlier = {
        {"--method", "pearson"}, {"--bins", "20"},         {"--min-shared", "30"},
        {"--seed", "1"},         {"--dataset-column", ""}, {"--delimiter", "detected"},
        {"--strict", "no"},
    };
    const auto defaults = ShapingOptions(BuildOptions{});
    // std::equal below reads as many rows of defaults as earlier has, with no end to stop it, so a
    // shorter list has to end the test here.
    ASSERT_GE(defaults.size(), earlier.size());
    EXPECT_TRUE(std::equal(earlier.begin(), earlier.end(), defaults.begin()));

    BuildOptions shaped;
    shaped.method = CorrelationMethod::Spearman;
    shaped.bins = 7;
    shaped.minShared = 12;
    shaped.seed = 99;
    shaped.datasetColumn = "series";
    shaped.delimiter = ';';
    shaped.strict = true;
    shaped.idColumns = {"id", "name"};
    shaped.missing = {"-999"};
    const auto kept = ShapingOptions(shaped);
    // std::search wants the three rows side by side and in this order: a list option is kept as
    // one row for each entry, "id" before "name".
    const std::pair<std::string, std::string> lists[] = {
        {"--id-columns", "id"}, {"--id-columns", "name"}, {"--missing", "-999"}};
    EXPECT_NE(std::search(kept.begin(), kept.end(), std::begin(lists), std::end(lists)),
              kept.end());
    RangesPart ranges;
    ranges.options = kept;
    BuildOptions taken;
    TakeOptions(ranges, taken);
    EXPECT_EQ(ShapingOptions(taken).size(), kept.size());
    // A merge reads no table: the delimiter is compared between shards, not taken.
    EXPECT_EQ(taken.delimiter, 0);
    // With the delimiter set by hand the two lists must match row for row, which shows that the
    // other kept options survive the way to text and back.
    taken.delimiter = ';';
    EXPECT_EQ(ShapingOptions(taken), kept);

    std::set<int> places;
    for (const BuildOption& row : BuildOptionTable())
        if (row.inShards == InShards::Shaping) {
            // A shaping row without a place of its own fails: keptAt has to be positive, and
            // insert reports false in second when an earlier row already holds the number.
            EXPECT_GT(row.keptAt, 0) << row.spec.name;
            EXPECT_TRUE(places.insert(row.keptAt).second) << row.spec.name << " shares its place";
        }
}

TEST(BuildOptions, AMergeRefusesWhatBelongsToTheShardsJobs) {
    for (const BuildOption& row : BuildOptionTable()) {
        const std::string& name = row.spec.name;
        // For --bins the command line becomes --merge a.sums --out d --bins 3. A flag goes without
        // the 3, which would otherwise stand as an argument of its own.
        std::vector<std::string> arguments = {"--merge", "a.sums", "--out", "d", name};
        if (row.spec.kind != OptionKind::Flag)
            arguments.push_back("3");
        const std::string told = mistake(arguments);
        // --molecules is compared by name first, since its message has wording of its own whatever
        // its inShards says.
        if (name == "--molecules")
            EXPECT_EQ(told, "--merge takes partial results, not tables or --molecules");
        else if (row.inShards == InShards::Shaping || row.inShards == InShards::Job)
            EXPECT_EQ(told, name + " belongs to the shards' jobs; --merge takes the options their "
                                   "partial results were made with");
        else if (row.inShards == InShards::Whole)
            EXPECT_EQ(told, name + " is not kept by builds in shards yet; build a folder with an "
                                   "activity in one piece");
        else
            EXPECT_EQ(told.find("belongs to"), std::string::npos) << told;
    }
}

TEST(BuildOptions, OptionsMadeInCodeAreCheckedInTheCommandLinesWords) {
    // Each set is a lambda without captures, which converts to a plain function pointer. It moves
    // one field just outside its range, such as 1 bin where 2 is the least.
    const struct {
        void (*set)(BuildOptions&);
        const char* told;
    } cases[] = {
        {[](BuildOptions& o) { o.bins = 1; },
         "--bins needs a whole number from 2 to 10000, not \"1\""},
        {[](BuildOptions& o) { o.minShared = 2; },
         "--min-shared needs a whole number of at least 3, not \"2\""},
        {[](BuildOptions& o) { o.splits = 0; },
         "--splits needs a whole number of at least 1, not \"0\""},
    };
    // The defaults have to pass, or a complaint in the cases below could come from a field the
    // case did not touch.
    EXPECT_NO_THROW(CheckBuildOptions(BuildOptions{}));
    for (const auto& c : cases) {
        BuildOptions options;
        c.set(options);
        try {
            CheckBuildOptions(options);
            ADD_FAILURE() << c.told;
        } catch (const CommandLineError& e) {
            EXPECT_EQ(std::string(e.what()), c.told);
        }
    }
}

TEST(BuildOptions, PythonKeywordsAreTheOptionsNames) {
    std::set<std::string> keywords;
    for (const BuildOption& row : BuildOptionTable()) {
        if (row.python.empty())
            continue;
        // "--min-shared" loses its two leading dashes and has the inner one replaced, giving
        // min_shared, since a Python keyword cannot contain a dash.
        std::string name = row.spec.name.substr(2);
        for (char& c : name)
            if (c == '-')
                c = '_';
        EXPECT_EQ(row.python, name);
        keywords.insert(row.python);
    }
    // The module's build() takes these; a frame has no delimiter, its datasets and activity
    // are arguments of their own.
    for (const char* keyword : {"splits", "split", "seed", "bins", "min_shared", "names",
                                "id_columns", "missing", "method", "source_program", "strict"})
        EXPECT_EQ(keywords.count(keyword), 1u) << keyword;
}
