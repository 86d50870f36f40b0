#pragma once

// What a build is asked to do (BuildOptions), and tessaly-build's options that set it, each
// declared once: its row gives the parser, the help, the checks of the options, what the
// shards of a build must agree on, and the keyword of the Python module.

#include "builder/dataset_split.h"
#include "builder/molecule_records.h"
#include "data/command_line.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tessaly {

// The most entropy bins a build takes: more bins than that say nothing more about a descriptor's
// spread, and the histograms (datasets x descriptors x bins) must fit in memory.
constexpr std::size_t kMaxBins = 10000;

enum class CorrelationMethod { Pearson, Spearman };

// A build of one shard of the data writes a partial result instead of a data folder: its
// ranges (the first pass), or given the ranges merged over all shards, its sums (the second).
enum class PartialStep { None, Ranges, Sums };

// The molecules a dataset needs to support a pair (values of both, both varying) or a
// descriptor's entropy. Near r = 0 the standard error of r is about 1 / sqrt(N - 3): 0.19 at
// 30 molecules, so r = 0.4 is about two standard errors from none; at 3 molecules any r is
// noise. Pairs of a slice or a small series stay trustworthy at this floor.
constexpr std::size_t kDefaultMinShared = 30;

// The most values of pairs ranked over their shared molecules (see BuildOptions).
constexpr std::size_t kExactRankValues = 100'000'000;

struct BuildOptions {
    // The descriptor tables to read. One table is sliced into `splits` datasets, or grouped by
    // the values of datasetColumn; several are one dataset each, named by datasetNames (by
    // default the file's name without folders and extension).
    std::vector<std::string> tables;
    std::vector<std::string> datasetNames;
    std::string datasetColumn;
    std::string outDir;    // the data folder to write
    std::string namesFile; // optional: "symbol TAB full name" (or comma) lines
    std::size_t splits = 4;
    SplitMethod split = SplitMethod::RoundRobin;
    std::uint64_t seed = 1;
    std::size_t bins = 20;
    std::size_t minShared = kDefaultMinShared; // at least 3
    char delimiter = 0;                        // 0: detected
    std::vector<std::string> idColumns;        // columns that hold identifiers, not descriptors
    std::vector<std::string> missing;          // more spellings of a missing value
    bool strict = false;       // refuse infinite values and text in descriptor columns
    std::string sourceProgram; // the descriptor program, for about.txt
    CorrelationMethod method = CorrelationMethod::Pearson;
    // Spearman: pairs with a descriptor that misses values are ranked over the molecules they
    // share while their values over all datasets number at most this; beyond it each
    // descriptor is ranked over its own values, with a warning.
    std::size_t exactRankValues = kExactRankValues;
    // Tables computed from molecules bring their own full names (the names file overrides
    // them), the molecule files that about.txt names instead of the tables, more about.txt
    // lines (before the date) and more files for the data folder.
    std::map<std::string, std::string> fullNames;
    std::vector<std::string> moleculeFiles;
    std::size_t maxAtoms = kDefaultMaxAtoms; // molecules of more heavy atoms are skipped
    std::vector<std::pair<std::string, std::string>> about;
    std::vector<std::pair<std::string, std::string>> extraFiles;
    // about.txt says where the tables are, for an export of their columns; not after a merge,
    // whose shards were read where their jobs ran.
    bool tablePaths = true;
    // A shard's partial result, written to the file outDir; Sums reads rangesFile, the ranges
    // merged over every shard (partial_build.h).
    PartialStep partial = PartialStep::None;
    std::string rangesFile;
    // The activity being modelled, which every descriptor's correlation per dataset is kept
    // against (relevance.tsv) and which is no descriptor: a column of the table (from
    // molecules, a property of the SD records), or with activityFile that file's column
    // (empty: its only one besides the molecules' identifiers). Both empty: no activity.
    std::string activity;
    std::string activityFile;
};

// How an option's values reach BuildOptions, and how partial results keep them.
struct OptionField {
    // Sets the field from one value as given (a flag: empty); throws CommandLineError, naming
    // option, for a value it does not take.
    std::function<void(BuildOptions&, const std::string& option, const std::string& value)> read;
    // The field's values as partial results keep them; read takes each back.
    std::function<std::vector<std::string>(const BuildOptions&)> kept;
    // Throws CommandLineError when the field holds what read would refuse (BuildOptions made
    // in code rather than from a command line); empty: every value is taken.
    std::function<void(const BuildOptions&, const std::string& option)> check;
    // Whether a merge takes it back from the partial results (the delimiter is only compared:
    // a merge reads no table).
    bool merged = true;
};

OptionField TextField(std::string BuildOptions::*field);
// Each value, and each of a comma-separated list, added to the field.
OptionField ListField(std::vector<std::string> BuildOptions::*field);
// A flag: kept as "yes" or "no".
OptionField FlagField(bool BuildOptions::*field);
OptionField DelimiterField();

// "--bins needs a whole number from 2 to 10000, not "1"" for a text that is not one; most is
// the largest std::uint64_t when there is no limit.
std::uint64_t ReadWholeNumber(const std::string& option, const std::string& text,
                              std::uint64_t least, std::uint64_t most);
std::string WholeNumberText(const std::string& option, std::uint64_t least, std::uint64_t most,
                            const std::string& given);
// "--split is roundrobin or random, not "blocks"".
std::string ChoiceText(const std::string& option, const std::vector<std::string>& names,
                       const std::string& given);

// A whole number from least to most (none: as large as the field holds).
template <typename Number>
OptionField CountField(Number BuildOptions::*field, Number least,
                       Number most = std::numeric_limits<Number>::max()) {
    const std::uint64_t limit = most == std::numeric_limits<Number>::max()
                                    ? std::numeric_limits<std::uint64_t>::max()
                                    : most;
    OptionField count;
    count.read = [=](BuildOptions& o, const std::string& option, const std::string& value) {
        o.*field = static_cast<Number>(ReadWholeNumber(option, value, least, limit));
    };
    count.kept = [=](const BuildOptions& o) { return std::vector{std::to_string(o.*field)}; };
    count.check = [=](const BuildOptions& o, const std::string& option) {
        if (o.*field < least || o.*field > most)
            throw CommandLineError(WholeNumberText(option, least, limit, std::to_string(o.*field)));
    };
    return count;
}

template <typename Choice>
OptionField ChoiceField(Choice BuildOptions::*field,
                        std::vector<std::pair<std::string, Choice>> choices) {
    OptionField choice;
    choice.read = [=](BuildOptions& o, const std::string& option, const std::string& value) {
        std::vector<std::string> names;
        for (const auto& [name, meaning] : choices) {
            if (name == value) {
                o.*field = meaning;
                return;
            }
            names.push_back(name);
        }
        throw CommandLineError(ChoiceText(option, names, value));
    };
    choice.kept = [=](const BuildOptions& o) {
        for (const auto& [name, meaning] : choices)
            if (meaning == o.*field)
                return std::vector{name};
        return std::vector<std::string>{};
    };
    return choice;
}

// Where an option goes in a build in shards (docs/partial-builds.md).
enum class InShards {
    Anywhere, // the shards' jobs and the merges take it
    Shaping,  // shapes what a shard's rows add: every shard's job takes the same value, its
              // partial results keep it, and the merges take it from them (so refuse it)
    Job,      // a shard's job only: the merges refuse it
    Whole,    // builds in one piece only
};

struct BuildOption {
    OptionSpec spec;
    OptionField field = {}; // no read: the command reads it itself
    InShards inShards = InShards::Anywhere;
    // A shaping option's place in the partial results' list of options; a new one takes the
    // next number, so that the files of earlier builds keep their order.
    int keptAt = 0;
    bool moleculesOnly = false; // needs --molecules
    std::string python = {};    // its keyword in the Python module; empty: none
};

constexpr std::size_t kBuildOptionWidth = 22; // the labels' column in the help

// tessaly-build's options, in the order of its help.
inline const std::vector<BuildOption>& BuildOptionTable() {
    using enum InShards;
    using Kind = OptionKind;
    using O = BuildOptions;
    static const std::vector<BuildOption> table = {
        {.spec = {"--out",
                  Kind::Value,
                  {{"--out DIR", "the data folder to write (replaced only by complete output)"}}},
         .field = TextField(&O::outDir)},
        {.spec = {"--molecules",
                  Kind::Many,
                  {{"--molecules FILE...",
                    "compute the descriptors of these molecules (SMILES or SD)\n"
                    "instead of reading tables (builds with RDKit only)"}}},
         .field = ListField(&O::moleculeFiles),
         .inShards = Job},
        {.spec = {"--write-table",
                  Kind::Value,
                  {{"--write-table FILE",
                    "with one molecule file: also save the computed descriptor\n"
                    "table (tab-separated, identifier column first) and its full\n"
                    "names beside it (descriptors.names.tsv for descriptors.tsv)"}}},
         .inShards = Job,
         .moleculesOnly = true},
        {.spec = {"--max-atoms",
                  Kind::Value,
                  {{"--max-atoms N", "with --molecules: skip molecules of more than N heavy atoms\n"
                                     "(default 500), whose descriptors could take minutes each"}}},
         .field = CountField<std::size_t>(&O::maxAtoms, 1),
         .inShards = Job,
         .moleculesOnly = true,
         .python = "max_atoms"},
        {.spec = {"--dataset-column",
                  Kind::Value,
                  {{"--dataset-column NAME",
                    "the column whose values name the datasets of one table"}}},
         .field = TextField(&O::datasetColumn),
         .inShards = Shaping,
         .keptAt = 5},
        {.spec = {"--splits",
                  Kind::Value,
                  {{"--splits K", "number of datasets one input is sliced into (default 4)"}}},
         .field = CountField<std::size_t>(&O::splits, 1),
         .inShards = Job,
         .python = "splits"},
        {.spec = {"--split",
                  Kind::Value,
                  {{"--split METHOD",
                    "roundrobin (row i goes to dataset i mod K, default) or random"}}},
         .field = ChoiceField(
             &O::split, {{"roundrobin", SplitMethod::RoundRobin}, {"random", SplitMethod::Random}}),
         .inShards = Job,
         .python = "split"},
        {.spec = {"--seed", Kind::Value, {{"--seed N", "seed of the random split (default 1)"}}},
         .field = CountField<std::uint64_t>(&O::seed, 0),
         .inShards = Shaping,
         .keptAt = 4,
         .python = "seed"},
        {.spec = {"--bins",
                  Kind::Value,
                  {{"--bins B", "entropy bins, from 2 to 10000 (default 20)"}}},
         .field = CountField<std::size_t>(&O::bins, 2, kMaxBins),
         .inShards = Shaping,
         .keptAt = 2,
         .python = "bins"},
        {.spec = {"--min-shared",
                  Kind::Value,
                  {{"--min-shared N", "molecules a dataset needs to support a pair or an entropy,\n"
                                      "at least 3 (default 30)"}}},
         .field = CountField<std::size_t>(&O::minShared, 3),
         .inShards = Shaping,
         .keptAt = 3,
         .python = "min_shared"},
        {.spec = {"--names",
                  Kind::Value,
                  {{"--names FILE", "full names, one \"symbol TAB full name\" (or comma) per line\n"
                                    "(default: the table's names file, as --write-table\n"
                                    "writes it, when there is one)"}}},
         .field = TextField(&O::namesFile),
         .python = "names"},
        {.spec = {"--id-columns",
                  Kind::List,
                  {{"--id-columns NAME,...",
                    "columns holding identifiers rather than descriptors"}}},
         .field = ListField(&O::idColumns),
         .inShards = Shaping,
         .keptAt = 8,
         .python = "id_columns"},
        {.spec = {"--missing",
                  Kind::Repeated,
                  {{"--missing TEXT", "one more spelling of a missing value (repeatable)"}}},
         .field = ListField(&O::missing),
         .inShards = Shaping,
         .keptAt = 9,
         .python = "missing"},
        {.spec = {"--delimiter",
                  Kind::Value,
                  {{"--delimiter D", "tab, comma, semicolon or space instead of detecting it"}}},
         .field = DelimiterField(),
         .inShards = Shaping,
         .keptAt = 6},
        {.spec = {"--method",
                  Kind::Value,
                  {{"--method M", "pearson (default) or spearman (rank correlations); spearman\n"
                                  "holds every value of the kept descriptors in memory, 8 bytes\n"
                                  "each (800 MB for 100,000 molecules of 1,000 descriptors).\n"
                                  "A pair with missing values is ranked over the molecules\n"
                                  "both have while such pairs hold at most 100 million values\n"
                                  "in all (pairs x molecules); beyond that each descriptor is\n"
                                  "ranked over its own values, an approximation, with a warning"}}},
         .field = ChoiceField(&O::method, {{"pearson", CorrelationMethod::Pearson},
                                           {"spearman", CorrelationMethod::Spearman}}),
         .inShards = Shaping,
         .keptAt = 1,
         .python = "method"},
        {.spec = {"--partial",
                  Kind::Value,
                  {{"--partial STEP", "build one shard: ranges (the first pass) or sums (the\n"
                                      "second, given --ranges), written to the file --out"}}},
         .field = ChoiceField(&O::partial,
                              {{"ranges", PartialStep::Ranges}, {"sums", PartialStep::Sums}}),
         .inShards = Job},
        {.spec = {"--ranges",
                  Kind::Value,
                  {{"--ranges FILE", "the ranges merged over all shards, for --partial sums and\n"
                                     "the merge of the sums"}}},
         .field = TextField(&O::rangesFile)},
        {.spec = {"--merge",
                  Kind::Many,
                  {{"--merge PART...", "merge shards' ranges into the file --out, or their sums\n"
                                       "(with --ranges) into the data folder --out"}}}},
        {.spec = {"--activity",
                  Kind::Value,
                  {{"--activity NAME", "the activity's column (or SD property) being modelled"}}},
         .field = TextField(&O::activity),
         .inShards = Whole},
        {.spec = {"--activity-file",
                  Kind::Value,
                  {{"--activity-file FILE",
                    "the activity per molecule: identifier and value columns"}}},
         .field = TextField(&O::activityFile),
         .inShards = Whole},
        {.spec = {"--source-program",
                  Kind::Value,
                  {{"--source-program TEXT",
                    "the descriptor program that wrote the table, for about.txt"}}},
         .field = TextField(&O::sourceProgram),
         .python = "source_program"},
        {.spec = {"--strict",
                  Kind::Flag,
                  {{"--strict", "refuse infinite values and text in descriptor columns"}}},
         .field = FlagField(&O::strict),
         .inShards = Shaping,
         .keptAt = 7,
         .python = "strict"},
        {.spec = {"--quiet",
                  Kind::Flag,
                  {{"--quiet", "no progress or summary lines, only warnings and errors"}}}},
        {.spec = {"--version", Kind::Flag, {{"--version", "show the version and exit"}}}},
        {.spec = {"--help", Kind::Flag, {{"-h, --help", "show this help and exit"}}}},
    };
    return table;
}

// The table as the parser reads it.
std::vector<OptionSpec> BuildOptionSpecs();

// Throws CommandLineError, in the command line's words, for a value the options' table
// refuses (--bins 1, say).
void CheckBuildOptions(const BuildOptions& options);

} // namespace tessaly
