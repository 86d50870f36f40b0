// Partial builds: a shard's ranges and sums, and their merges.
#include "builder/partial_build.h"

#include "builder/build_steps.h"
#include "builder/data_folder_writer.h"
#include "builder/evidence_writer.h"
#include "builder/matrix_text.h"
#include "builder/molecule_build.h"
#include "builder/names_file.h"
#include "builder/partial_file.h"
#include "builder/table_rows.h"
#include "data/about_file.h"
#include "data/errors.h"
#include "data/file_access.h"
#include "data/folder_layout.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <random>
#include <set>

namespace tessaly {

using namespace build_steps;

namespace {

// An empty name becomes a word, so that the option reads clearly in messages and in the ranges
// file.
std::string delimiterName(char delimiter) {
    const std::string name = DelimiterName(delimiter);
    return name.empty() ? "detected" : name;
}

// The options that shape what a shard's rows add to the build: every shard shares them.
std::vector<std::pair<std::string, std::string>> shapingOptions(const BuildOptions& o) {
    // writeSums and checkSameBuild compare these lists as a whole, so order and spelling count. An
    // option added here also needs a branch in takeOptions if the merge of sums is to know its
    // value.
    std::vector<std::pair<std::string, std::string>> options = {
        {"--method", o.method == CorrelationMethod::Spearman ? "spearman" : "pearson"},
        {"--bins", std::to_string(o.bins)},
        {"--min-shared", std::to_string(o.minShared)},
        {"--seed", std::to_string(o.seed)},
        {"--dataset-column", o.datasetColumn},
        {"--delimiter", delimiterName(o.delimiter)},
        {"--strict", o.strict ? "yes" : "no"},
    };
    // One entry per value, in the order given: the same columns listed in another order count as
    // other options.
    for (const std::string& column : o.idColumns)
        options.emplace_back("--id-columns", column);
    for (const std::string& missing : o.missing)
        options.emplace_back("--missing", missing);
    return options;
}

// The options as messages show them, for example --bins "20" --seed "1".
std::string optionsText(const std::vector<std::pair<std::string, std::string>>& options) {
    std::string text;
    for (const auto& [name, value] : options)
        text += (text.empty() ? "" : " ") + name + " \"" + value + "\"";
    return text;
}

// The build's options as the ranges keep them.
void takeOptions(const RangesPart& ranges, BuildOptions& o) {
    // Reads back what shapingOptions wrote. --delimiter has no branch, so o keeps its own.
    // Repeated options are appended to o's lists, which is why both callers pass a fresh
    // BuildOptions.
    for (const auto& [name, value] : ranges.options) {
        std::size_t number = 0;
        // Tried on every value; for text that is no number it stays 0, and only the numeric
        // options below use it.
        std::from_chars(value.data(), value.data() + value.size(), number);
        if (name == "--method")
            o.method =
                value == "spearman" ? CorrelationMethod::Spearman : CorrelationMethod::Pearson;
        else if (name == "--bins")
            o.bins = number;
        else if (name == "--min-shared")
            o.minShared = number;
        else if (name == "--seed")
            o.seed = number;
        else if (name == "--dataset-column")
            o.datasetColumn = value;
        else if (name == "--strict")
            o.strict = value == "yes";
        else if (name == "--id-columns")
            o.idColumns.push_back(value);
        else if (name == "--missing")
            o.missing.push_back(value);
    }
}

// A shard is named by its tables' file names: the jobs of one shard may see them in other
// folders.
std::string shardName(const std::vector<std::string>& tables) {
    // Several tables are joined as "a.tsv + b.tsv". The order of the tables is part of the name,
    // so the sums job must give them in the same order as the ranges job for writeSums to find its
    // shard.
    std::string name;
    for (const std::string& table : tables)
        name += (name.empty() ? "" : " + ") + FileNameOf(table);
    return name;
}

// A shard's rows: grouped by a column, or each table one dataset (a shard is never sliced:
// slices would depend on the rows of the other shards).
std::unique_ptr<RowSource> openShardRows(const BuildOptions& options,
                                         const std::vector<std::string>& names,
                                         const Progress& progress) {
    // names holds the datasets' names when each table is one dataset. With a dataset column the
    // callers pass it empty, and the names come from the rows.
    DatasetRule rule;
    rule.kind =
        options.datasetColumn.empty() ? DatasetRule::Kind::Files : DatasetRule::Kind::Column;
    rule.column = options.datasetColumn;
    TableReadOptions read;
    read.delimiter = options.delimiter;
    read.missing = options.missing;
    return OpenTableRows(options.tables, names, read, rule, progress);
}

// The merged ranges as the rows a build would have read: no rows left, only what the first
// pass learnt of them.
class RangesSource : public RowSource {
public:
    // Keeps a reference, so the ranges must outlive this source.
    RangesSource(const RangesPart& ranges, std::string rule)
        : ranges_(ranges), rule_(std::move(rule)) {}
    const std::vector<std::string>& Symbols() const override { return ranges_.symbols; }
    const std::string& MoleculeColumn() const override { return ranges_.moleculeColumn; }
    std::string HeaderPlace(std::size_t input) const override {
        return InputName(input) + ", line 1";
    }
    std::string EndPlace(std::size_t input) const override { return InputName(input); }
    // No inputs are counted, although InputName still answers: it ignores its argument and gives
    // the first shard's first table. All shards share one header, so that table can stand for them
    // in messages about columns.
    std::size_t InputCount() const override { return 0; }
    std::string InputName(std::size_t) const override {
        return ranges_.shards.empty() || ranges_.shards.front().inputs.empty()
                   ? std::string()
                   : ranges_.shards.front().inputs.front().name;
    }
    const std::vector<std::string>& Datasets() const override { return ranges_.datasets; }
    std::string RuleName() const override { return rule_; }
    bool Next(RowChunk&) override { return false; }
    void Rewind() override {}
    char Delimiter(std::size_t) const override { return '\t'; }
    bool DecimalComma(std::size_t) const override { return false; }
    void SetDecimalComma(std::size_t, bool) override {}
    double Fraction() const override { return 1.0; }
    void CheckFilled(const std::vector<std::size_t>&) const override {}

private:
    const RangesPart& ranges_;
    std::string rule_;
};

// A shard's rows with their datasets numbered as in the merged ranges; counts the rows read.
class MergedNumbering : public RowSource {
public:
    // Wraps the shard's source and keeps references to it and to the ranges; both must outlive
    // this object.
    MergedNumbering(RowSource& shard, const RangesPart& ranges, std::string rangesFile)
        : shard_(shard), ranges_(ranges), rangesFile_(std::move(rangesFile)) {}
    const std::vector<std::string>& Symbols() const override { return shard_.Symbols(); }
    const std::string& MoleculeColumn() const override { return shard_.MoleculeColumn(); }
    std::string HeaderPlace(std::size_t input) const override { return shard_.HeaderPlace(input); }
    std::string EndPlace(std::size_t input) const override { return shard_.EndPlace(input); }
    std::size_t InputCount() const override { return shard_.InputCount(); }
    std::string InputName(std::size_t input) const override { return shard_.InputName(input); }
    // The merged list, to match the numbers Next writes. The shard's own list is used only in
    // merged() to translate them.
    const std::vector<std::string>& Datasets() const override { return ranges_.datasets; }
    std::string RuleName() const override { return shard_.RuleName(); }
    // Renumbers the chunk in place. Rows without a dataset keep kNoDataset but are counted in
    // rows_, since the shard's recorded row count includes the rows outside the datasets as well.
    bool Next(RowChunk& chunk) override {
        if (!shard_.Next(chunk))
            return false;
        rows_ += chunk.table.rows;
        for (std::uint32_t& d : chunk.datasets)
            if (d != kNoDataset)
                d = merged(d, chunk.input);
        return true;
    }
    // The count starts again with the rows, so that after several passes it is that of the last
    // one. The dataset numbers found so far stay valid.
    void Rewind() override {
        shard_.Rewind();
        rows_ = 0;
    }
    char Delimiter(std::size_t input) const override { return shard_.Delimiter(input); }
    bool DecimalComma(std::size_t input) const override { return shard_.DecimalComma(input); }
    void SetDecimalComma(std::size_t input, bool comma) override {
        shard_.SetDecimalComma(input, comma);
    }
    double Fraction() const override { return shard_.Fraction(); }
    void CheckFilled(const std::vector<std::size_t>& rows) const override {
        shard_.CheckFilled(rows);
    }
    std::uint64_t Rows() const { return rows_; }

private:
    // Translates by name and remembers the result: with shard datasets B, C and merged datasets A,
    // B, C, numbers_ becomes 1, 2.
    std::uint32_t merged(std::uint32_t d, std::size_t input) {
        // Fills the places up to d without gaps, so that place n stands for the shard's dataset n.
        // The search through the merged names thus runs once per dataset, not once per row.
        while (numbers_.size() <= d) {
            const std::string& name = shard_.Datasets()[numbers_.size()];
            const auto at = std::find(ranges_.datasets.begin(), ranges_.datasets.end(), name);
            if (at == ranges_.datasets.end())
                throw TessalyError(shard_.EndPlace(input) + ": dataset \"" + name +
                                   "\" is not in the ranges " + rangesFile_ +
                                   "; the shard changed since its ranges were taken");
            numbers_.push_back(static_cast<std::uint32_t>(at - ranges_.datasets.begin()));
        }
        return numbers_[d];
    }

    RowSource& shard_;
    const RangesPart& ranges_;
    std::string rangesFile_;
    // By the shard's dataset number, the number in the merged ranges; grows in merged() as
    // datasets are met.
    std::vector<std::uint32_t> numbers_;
    std::uint64_t rows_ = 0;
};

// The first pass over every shard, as the merged ranges tell it.
FirstPass firstPassOf(const RangesPart& ranges) {
    // Rebuilds the tallies, row counts and outside count, but not firstOdd: odd cells of merged
    // ranges stay in ranges.odd, where refuseOddCells looks for them.
    FirstPass pass;
    for (const auto& tallies : ranges.tallies) {
        std::vector<Tally>& to = pass.tallies.emplace_back(tallies.size());
        for (std::size_t c = 0; c < tallies.size(); ++c) {
            const TallyRecord& t = tallies[c];
            to[c].missing = t.missing;
            to[c].infinite = t.infinite;
            to[c].text = t.text;
            to[c].range = {t.present, t.minimum, t.maximum};
            // A sample of one value: its median is the typical value all shards shift by.
            to[c].sample.Add(t.typical);
        }
    }
    // assign converts between the count types of the two structures, which a plain assignment of
    // the vectors would not do if they differ.
    pass.rows.assign(ranges.rows.begin(), ranges.rows.end());
    pass.outside = ranges.outside;
    return pass;
}

std::string ruleNameOf(const BuildOptions& options) {
    return options.datasetColumn.empty() ? "files" : "column " + options.datasetColumn;
}

// --strict over the merged ranges: the first odd cell of a descriptor column, shard by shard.
void refuseOddCells(const RangesPart& ranges, const std::vector<ColumnReport>& report) {
    // Needs the report after MarkIdentifiers, because odd cells in identifier columns are allowed.
    // Column numbers count descriptors from 0 while the message counts table columns from 1 with
    // the molecule column first, so descriptor 0 is named as column 2.
    for (const OddRecord& odd : ranges.odd)
        if (report[odd.column].status != "identifier")
            throw TessalyError(odd.input + ", line " + std::to_string(odd.line) + ", column " +
                               std::to_string(odd.column + 2) + ": \"" + odd.quote +
                               "\" is not a number");
}

// Identifiers and screening over the merged ranges: the kept columns, in table order.
std::vector<std::size_t> screen(const RangesPart& ranges, const FirstPass& pass,
                                const BuildOptions& options, std::vector<ColumnReport>& report,
                                BuildResult& result) {
    // Decides from the merged ranges alone, so the sums job of every shard and the final merge
    // reach the same kept columns. Sums of different shards can be added only because of that.
    // mergeRanges runs it too, to refuse a hopeless build early.
    const RangesSource source(ranges, ruleNameOf(options));
    report = MarkIdentifiers(source, pass, options);
    // Comes after MarkIdentifiers, whose report tells which columns are exempt.
    if (options.strict)
        refuseOddCells(ranges, report);
    result.datasets = ranges.datasets;
    result.moleculesPerDataset = pass.rows;
    for (const std::size_t rows : pass.rows)
        result.molecules += rows;
    std::vector<std::size_t> kept =
        ScreenColumns(ranges.symbols, ranges.datasets, pass, options.minShared, report, result);
    // A correlation needs a pair, so fewer than two kept descriptors end the job here.
    if (kept.size() < 2)
        throw TessalyError(source.HeaderPlace(0) + ": " + std::to_string(kept.size()) +
                           (kept.size() == 1 ? " descriptor is" : " descriptors are") +
                           " left after dropping those that are constant or have fewer than 3 "
                           "values in some dataset; at least 2 are needed");
    return kept;
}

// The file is written in one call, and a failure becomes an error that names the path.
void writePart(const std::string& path, const std::string& text) {
    if (!Files().WriteReplacing(path, text))
        throw TessalyError(path + ": the partial result cannot be written");
}

// The skipped molecules' lines, each "where" led by its molecule file as a build of several
// files names them.
std::string skippedLines(const BuildOptions& options) {
    // Looks for the skipped molecules' file among the extra files and copies its lines without the
    // header, which mergeOptions puts back once for all shards. The prefix comes from the first
    // molecule file, so there must be one.
    std::string lines;
    for (const auto& [name, text] : options.extraFiles) {
        if (name != kSkippedMoleculesFile)
            continue;
        const std::string prefix = FileNameOf(options.moleculeFiles.front()) + ", ";
        // A text without a line break holds no molecule lines, and the loop does not start.
        std::size_t start = text.find('\n'); // past the header
        while (start != std::string::npos && start + 1 < text.size()) {
            const std::size_t end = text.find('\n', start + 1);
            // The length end - start takes in the closing line break: in "h\nab\n" start is 1 and
            // end is 4, so three characters from place 2 give "ab\n". A last line without a break
            // is taken up to the end of the text.
            lines += prefix + text.substr(start + 1, end - start);
            start = end;
        }
    }
    return lines;
}

// The first job of a shard: reads its rows once for counts and ranges and records them with what
// the sums job must repeat exactly, such as the decimal marks and the dataset names.
void writeRanges(const BuildOptions& options, const Progress& progress, const Meter& meter) {
    const std::vector<std::string> names =
        options.datasetColumn.empty() ? DatasetNames(options) : std::vector<std::string>{};
    const std::unique_ptr<RowSource> source = openShardRows(options, names, progress);
    FirstPass pass = TallyRows(*source, meter);
    // Takes the pass along with the source, and runs before the tallies and DecimalComma are
    // recorded below, so that the part holds the settled state of both.
    DecideDecimalMarks(*source, pass, progress, meter);
    TellRead(*source, pass, options, progress);
    source->CheckFilled(pass.rows);

    RangesPart part;
    // A shard of molecules: the options of its table's sums job, which detects the tabs.
    BuildOptions shaped = options;
    if (!options.moleculeFiles.empty())
        shaped.delimiter = 0;
    part.options = shapingOptions(shaped);
    ShardRecord& shard = part.shards.emplace_back();
    shard.name = shardName(options.tables);
    // Rows outside the datasets are counted in, since writeSums compares this number with all the
    // rows it has read.
    shard.rows = pass.outside;
    for (const std::size_t rows : pass.rows)
        shard.rows += rows;
    // With a dataset column there are no names per table, and the dataset field stays empty.
    for (std::size_t i = 0; i < options.tables.size(); ++i)
        shard.inputs.push_back({FileNameOf(options.tables[i]), names.empty() ? "" : names[i],
                                source->DecimalComma(i)});
    part.moleculeColumn = source->MoleculeColumn();
    part.symbols = source->Symbols();
    part.datasets = source->Datasets();
    part.rows.assign(pass.rows.begin(), pass.rows.end());
    part.outside = pass.outside;
    // The sample itself is not kept, only its median; firstPassOf later makes a sample of that one
    // value.
    for (const auto& tallies : pass.tallies) {
        auto& to = part.tallies.emplace_back();
        for (const Tally& t : tallies)
            to.push_back({t.missing, t.infinite, t.text, t.range.present, t.range.minimum,
                          t.range.maximum, t.sample.Median()});
    }
    // The input's name is stored in place of its number, because the number means nothing once the
    // shards are merged.
    for (const auto& [input, cell] : pass.firstOdd)
        part.odd.push_back(
            {source->InputName(input), cell.line, cell.column, cell.kind, cell.quote});
    for (const std::string& file : options.moleculeFiles)
        part.moleculeFiles.push_back(FileNameOf(file));
    part.about = options.about;
    part.names = options.fullNames;
    part.program = options.sourceProgram;
    // skippedLines reads the first molecule file's name, so it is called only when there is one.
    if (!options.moleculeFiles.empty())
        part.skipped = skippedLines(options);
    // In a partial build outDir is the path of the result file, not of a folder.
    writePart(options.outDir, RangesText(part));
    if (progress)
        progress(ProgressKind::Step, "wrote the ranges of " + shard.name + " to " + options.outDir);
}

// Fills identity along with the ranges. writeSums stores it in its part, and readSumsInShardOrder
// compares it, which ties the sums to the ranges they were made with.
RangesPart readMergedRanges(const std::string& path, std::string& identity) {
    RangesPart ranges = ReadRangesPart(path, &identity);
    if (!ranges.merged)
        throw TessalyError(path + ": holds the ranges of one shard; merge every shard's ranges "
                                  "first (--merge RANGES... --out FILE) and give that file");
    return ranges;
}

// The second job of a shard: sums its rows with scales, shifts and kept columns that come from the
// merged ranges of all shards, not from its own rows.
void writeSums(BuildOptions options, const Progress& progress, const Meter& meter) {
    std::string identity;
    const RangesPart ranges = readMergedRanges(options.rangesFile, identity);
    // Other options could read or count the cells differently from the ranges, so a difference is
    // refused before a row is read.
    if (shapingOptions(options) != ranges.options)
        throw TessalyError(options.rangesFile + ": its ranges were taken with other options (" +
                           optionsText(ranges.options) + ") than these (" +
                           optionsText(shapingOptions(options)) + ")");
    const std::string name = shardName(options.tables);
    const auto shard = std::find_if(ranges.shards.begin(), ranges.shards.end(),
                                    [&](const ShardRecord& s) { return s.name == name; });
    if (shard == ranges.shards.end())
        throw TessalyError(name + ": is no shard of the ranges " + options.rangesFile +
                           "; take its ranges and merge them with the others' first");
    std::vector<std::string> names;
    // The dataset names come from the ranges, so both jobs of the shard use the same ones.
    if (options.datasetColumn.empty())
        for (const ShardInput& input : shard->inputs)
            names.push_back(input.dataset);
    const std::unique_ptr<RowSource> rows = openShardRows(options, names, progress);
    // Both passes must read numbers alike, so the marks the ranges job settled on are set before
    // the first row is read.
    for (std::size_t i = 0; i < shard->inputs.size() && i < rows->InputCount(); ++i)
        rows->SetDecimalComma(i, shard->inputs[i].comma);
    MergedNumbering source(*rows, ranges, options.rangesFile);

    // The pass covers all shards. With the shard's own ranges the shapes could differ from those
    // of other shards, and sums of different shapes do not add up.
    FirstPass pass = firstPassOf(ranges);
    std::vector<ColumnReport> report;
    BuildResult result;
    const std::vector<std::size_t> kept = screen(ranges, pass, options, report, result);
    const SecondPass second = SumRows(source, pass, kept, options, progress, meter);
    // The full count is known only after SumRows has read everything. The check stands before
    // writePart, so a shard whose row count has changed leaves no file of sums.
    if (source.Rows() != shard->rows)
        throw TessalyError(name + ": has " + std::to_string(source.Rows()) + " rows, and had " +
                           std::to_string(shard->rows) +
                           " when its ranges were taken; take the ranges of every shard again");

    SumsPart part;
    // Marks the part as made with these very ranges; mergeSums refuses a part with another
    // identity.
    part.ranges = identity;
    part.shard = {name, shard->rows, {}};
    for (const DatasetSums& sums : second.sums)
        part.sums.push_back(sums.Save());
    part.counts = second.counts;
    part.samples = second.samples;
    writePart(options.outDir, SumsText(part));
    if (progress)
        progress(ProgressKind::Step, "wrote the sums of " + name + " to " + options.outDir);
}

// A weighted median of the shards' typical values: the sums need a value in the bulk of a
// descriptor's values, not an exact median.
double typicalOf(std::vector<std::pair<double, std::uint64_t>> typicals) {
    // Walks the values in rising order until half the weight is reached. With value 1 for 10
    // molecules, 5 for 30 and 9 for 20, the total is 60: after 1, 2 * 10 is too little, after 5, 2
    // * 40 is enough, and the result is 5.
    std::sort(typicals.begin(), typicals.end());
    std::uint64_t total = 0;
    for (const auto& typical : typicals)
        total += typical.second;
    std::uint64_t seen = 0;
    for (const auto& [value, weight] : typicals) {
        seen += weight;
        if (2 * seen >= total && weight > 0)
            return value;
    }
    // Reached when there are no typical values or all weights are 0. A column without a present
    // value in the dataset gets 0.
    return typicals.empty() ? 0.0 : typicals.front().first;
}

// Counts of about.txt (skipped molecules, values not computed) add up; other lines are the
// first shard's.
void mergeAbout(std::vector<std::pair<std::string, std::string>>& to,
                const std::vector<std::pair<std::string, std::string>>& from) {
    // Entries are matched by key, and a key not met before is appended, so the first shard's order
    // of lines is kept.
    for (const auto& entry : from) {
        const std::string &key = entry.first, &value = entry.second;
        const auto at =
            std::find_if(to.begin(), to.end(), [&](const auto& e) { return e.first == key; });
        if (at == to.end()) {
            to.emplace_back(key, value);
            continue;
        }
        std::uint64_t a = 0, b = 0;
        const auto ra =
            std::from_chars(at->second.data(), at->second.data() + at->second.size(), a);
        const auto rb = std::from_chars(value.data(), value.data() + value.size(), b);
        // Both texts must be whole numbers to the last character: "3" and "4" become "7", while a
        // text such as "3 of 9" leaves the first shard's line as it is.
        if (ra.ec == std::errc() && rb.ec == std::errc() &&
            ra.ptr == at->second.data() + at->second.size() &&
            rb.ptr == value.data() + value.size())
            at->second = std::to_string(a + b);
    }
}

// Per dataset and column of merged ranges: each shard's typical value and how many values it
// stands for.
using ShardTypicals = std::vector<std::vector<std::vector<std::pair<double, std::uint64_t>>>>;

// A later part must come from the same build as the first: the same options and columns.
void checkSameBuild(const RangesPart& merged, const RangesPart& part, const std::string& path,
                    const std::string& first) {
    // first names the part the merged options and columns were taken from, so that the message can
    // name both files.
    if (part.options != merged.options)
        throw TessalyError(path + ": was made with other options (" + optionsText(part.options) +
                           ") than " + first + " (" + optionsText(merged.options) +
                           "); every shard needs the same");
    // The order of the symbols counts as well, because tallies are matched by column number.
    if (part.symbols != merged.symbols || part.moleculeColumn != merged.moleculeColumn)
        throw TessalyError(path + ": its shard has other columns than that of " + first +
                           "; the shards of one build share their header");
}

// The part's tallies added to its datasets' (datasets met first here are appended).
void addTallies(RangesPart& merged, ShardTypicals& typicals, const RangesPart& part) {
    // Adds dataset by dataset, matched by name, as the shards may hold different datasets or list
    // them in another order.
    const std::size_t C = merged.symbols.size();
    for (std::size_t d = 0; d < part.datasets.size(); ++d) {
        auto found = std::find(merged.datasets.begin(), merged.datasets.end(), part.datasets[d]);
        // Taken before push_back, which may invalidate found. For a new dataset it equals the old
        // size, the very place the push fills.
        const auto m = static_cast<std::size_t>(found - merged.datasets.begin());
        if (found == merged.datasets.end()) {
            // datasets, rows, tallies and typicals share one numbering, so all four grow together.
            merged.datasets.push_back(part.datasets[d]);
            merged.rows.push_back(0);
            merged.tallies.emplace_back(C);
            typicals.emplace_back(C);
        }
        merged.rows[m] += part.rows[d];
        for (std::size_t c = 0; c < C; ++c) {
            const TallyRecord& t = part.tallies[d][c];
            TallyRecord& to = merged.tallies[m][c];
            to.missing += t.missing;
            to.infinite += t.infinite;
            to.text += t.text;
            // A column without present values has no meaningful minimum, maximum or typical value,
            // so its counts alone are added.
            if (t.present > 0) {
                // A present count of 0 means that no bounds have been taken yet. The first shard
                // with values 2 to 5 sets them, and a later one with 1 to 4 makes them 1 to 5.
                to.minimum = to.present == 0 ? t.minimum : std::min(to.minimum, t.minimum);
                to.maximum = to.present == 0 ? t.maximum : std::max(to.maximum, t.maximum);
                typicals[m][c].emplace_back(t.typical, t.present);
            }
            // Must stay after the bounds above, which read the count as it was before this part.
            to.present += t.present;
        }
    }
}

// Reads the parts one after another, adding each to merged, then sets the typical values, checks
// that a build is possible and writes the file last, so a refused merge writes nothing.
void mergeRanges(const std::vector<std::string>& parts, const BuildOptions& options,
                 const Progress& progress) {
    RangesPart merged;
    merged.merged = true;
    std::map<std::string, std::string> shardFrom; // shard name: the part holding it
    ShardTypicals typicals;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const RangesPart part = ReadRangesPart(parts[p]);
        if (p == 0) {
            merged.options = part.options;
            merged.moleculeColumn = part.moleculeColumn;
            merged.symbols = part.symbols;
        } else {
            checkSameBuild(merged, part, parts[p], parts[0]);
        }
        // A part can list several shards, so repeats are looked for by shard and not by file.
        for (const ShardRecord& shard : part.shards) {
            // emplace leaves an existing entry alone, so on a repeat at->second still names the
            // part that brought the shard first.
            const auto [at, fresh] = shardFrom.emplace(shard.name, parts[p]);
            if (!fresh)
                throw TessalyError(parts[p] + ": shard " + shard.name + " is also in " +
                                   at->second + "; give each shard once");
            merged.shards.push_back(shard);
        }
        addTallies(merged, typicals, part);
        merged.outside += part.outside;
        // The first odd cell of each column and kind, shard by shard.
        for (const OddRecord& odd : part.odd)
            if (std::none_of(merged.odd.begin(), merged.odd.end(), [&](const OddRecord& o) {
                    return o.column == odd.column && o.kind == odd.kind;
                }))
                merged.odd.push_back(odd);
        merged.moleculeFiles.insert(merged.moleculeFiles.end(), part.moleculeFiles.begin(),
                                    part.moleculeFiles.end());
        mergeAbout(merged.about, part.about);
        merged.names.insert(part.names.begin(), part.names.end());
        // The first part that names a program decides.
        if (merged.program.empty())
            merged.program = part.program;
        merged.skipped += part.skipped;
    }
    // Waits until all parts are read, because the weighted median needs every shard's value. It
    // must also come before firstPassOf, which copies typical.
    for (std::size_t d = 0; d < merged.tallies.size(); ++d)
        for (std::size_t c = 0; c < merged.tallies[d].size(); ++c)
            merged.tallies[d][c].typical = typicalOf(typicals[d][c]);
    // Refused now rather than after every shard's sums.
    BuildOptions shaped;
    // The parts' own options count here; those given to the merge supply only the output path.
    takeOptions(merged, shaped);
    if (shaped.method == CorrelationMethod::Spearman)
        throw TessalyError(parts[0] + ": holds the ranges of a Spearman build, which cannot be "
                                      "built in shards");
    FirstPass pass = firstPassOf(merged);
    std::vector<ColumnReport> report;
    BuildResult result;
    // Its results are dropped: it is called for the errors it throws, under --strict or when too
    // few descriptors are left.
    screen(merged, pass, shaped, report, result);
    writePart(options.outDir, RangesText(merged));
    if (progress)
        progress(ProgressKind::Step, "merged the ranges of " +
                                         Plural(merged.shards.size(), "shard", "shards") +
                                         " into " + options.outDir);
}

// Merges samples of a dataset's shards into one as random as each: draws without putting
// back from the shards' molecules, a shard chosen by its molecules not yet drawn, a molecule
// of it by taking its sample in a random order (a random subset of a random sample is one of
// the shard).
DatasetSample mergeSamples(const std::vector<const DatasetSample*>& samples, std::size_t q,
                           std::uint64_t seed) {
    // The same seed and the same order of samples repeat the same draw, which is one reason why
    // the sums are first put into the ranges' order.
    std::mt19937_64 random(seed);
    DatasetSample merged;
    std::vector<std::vector<std::size_t>> order(samples.size());
    std::vector<std::uint64_t> left(samples.size());
    std::uint64_t total = 0;
    for (std::size_t s = 0; s < samples.size(); ++s) {
        order[s].resize(samples[s]->rows.size());
        for (std::size_t m = 0; m < order[s].size(); ++m)
            order[s][m] = m;
        std::shuffle(order[s].begin(), order[s].end(), random);
        // The weight is the number of molecules seen, not the number sampled: a shard of a million
        // molecules must be drawn far more often than one of a thousand, even if their samples are
        // equally long.
        left[s] = samples[s]->seen;
        total += left[s];
        merged.seen += samples[s]->seen;
    }
    std::vector<std::size_t> taken(samples.size(), 0);
    while (merged.rows.size() < kSampledMolecules && total > 0) {
        // Picks a molecule among all that are left and finds its shard: with 30 and 10 left, a
        // pick of 34 passes the first shard, becomes 4 and falls into the second.
        std::uint64_t pick = random() % total;
        std::size_t s = 0;
        while (pick >= left[s])
            pick -= left[s++];
        // The place exists because addSums has checked that a sample holds all molecules seen or
        // kSampledMolecules of them. The first kind runs out just when left[s] reaches 0, the
        // second not before the merged sample is full.
        const std::size_t m = order[s][taken[s]++];
        --left[s];
        --total;
        merged.rows.push_back(samples[s]->rows[m]);
        // values holds q numbers per molecule, in the order of rows, so both must be appended
        // together.
        merged.values.insert(merged.values.end(),
                             samples[s]->values.begin() + static_cast<std::ptrdiff_t>(m * q),
                             samples[s]->values.begin() + static_cast<std::ptrdiff_t>(m * q + q));
    }
    return merged;
}

// The options of the merge of sums: the shards', with the merge's own --out, --names and
// --source-program.
BuildOptions mergeOptions(const RangesPart& ranges, const BuildOptions& given) {
    // Starts from default options and not from given, so that shaping options on the merge's
    // command line cannot differ from what the shards used.
    BuildOptions options;
    takeOptions(ranges, options);
    options.outDir = given.outDir;
    options.namesFile = given.namesFile;
    options.sourceProgram = given.sourceProgram.empty() ? ranges.program : given.sourceProgram;
    // The tables are known here by file name alone, which is why tablePaths is turned off below.
    for (const ShardRecord& shard : ranges.shards)
        for (const ShardInput& input : shard.inputs)
            options.tables.push_back(input.name);
    options.tablePaths = false;
    options.moleculeFiles = ranges.moleculeFiles;
    options.fullNames = ranges.names;
    // A shard's kept table is where its job ran; the merged folder names none.
    for (const auto& line : ranges.about)
        if (!(line.first.starts_with("table ") && line.first.ends_with(" path")))
            options.about.push_back(line);
    // ranges.skipped holds lines without a header, so the text for an empty list goes in front of
    // them.
    if (!ranges.moleculeFiles.empty())
        options.extraFiles.emplace_back(kSkippedMoleculesFile,
                                        SkippedMoleculesText({}) + ranges.skipped);
    return options;
}

// The parts in the ranges' order of shards, so that the sums add up in one order whatever
// order the parts are given in; from: the file each came from. Every shard's sums exactly once.
std::vector<SumsPart> readSumsInShardOrder(const std::vector<std::string>& parts,
                                           const RangesPart& ranges, const std::string& identity,
                                           const std::string& rangesFile,
                                           std::vector<std::string>& from) {
    // Each slot belongs to one shard of the ranges, and from[s] doubles as the mark that the slot
    // is filled.
    std::vector<SumsPart> sums(ranges.shards.size());
    from.assign(ranges.shards.size(), std::string());
    for (const std::string& path : parts) {
        SumsPart part = ReadSumsPart(path);
        // Shards summed with other ranges may have other shapes or kept columns, so their sums
        // could not be added even if the sizes agree.
        if (part.ranges != identity)
            throw TessalyError(path + ": was summed with other ranges than " + rangesFile +
                               "; run its shard's sums job again with these");
        const auto at =
            std::find_if(ranges.shards.begin(), ranges.shards.end(),
                         [&](const ShardRecord& s) { return s.name == part.shard.name; });
        // Computed before the search is known to have succeeded, but used only after the check
        // below.
        const auto s = static_cast<std::size_t>(at - ranges.shards.begin());
        if (at == ranges.shards.end())
            throw TessalyError(path + ": shard " + part.shard.name + " is no shard of " +
                               rangesFile);
        if (!from[s].empty())
            throw TessalyError(path + ": shard " + part.shard.name + " is also in " + from[s] +
                               "; give each shard once");
        from[s] = path;
        sums[s] = std::move(part);
    }
    // A missing shard is an error, because the row counts and ranges already include its
    // molecules.
    for (std::size_t s = 0; s < from.size(); ++s)
        if (from[s].empty())
            throw TessalyError("shard " + ranges.shards[s].name + " of " + rangesFile +
                               " has no sums among the parts given; run its sums job and give "
                               "its file");
    return sums;
}

// The shards' sums, histograms and samples added to second, each checked to fit the ranges.
void addSums(SecondPass& second, const std::vector<SumsPart>& sums,
             const std::vector<std::string>& from, std::size_t q, const BuildOptions& options,
             const std::string& rangesFile) {
    // The sums are added while the checks still run, so after a throw second holds part of the
    // shards and must not be used.
    const std::size_t K = second.sums.size();
    for (std::size_t s = 0; s < sums.size(); ++s) {
        const SumsPart& part = sums[s];
        bool fits = part.sums.size() == K && part.counts.size() == K && part.samples.size() == K;
        // Once a check fails, fits ends both loops, so the lengths are known to match before
        // counts are added. The sample sizes are tested because mergeSamples relies on them for
        // its indices.
        for (std::size_t d = 0; fits && d < K; ++d) {
            fits = second.sums[d].Add(part.sums[d]) && part.counts[d].size() == q * options.bins &&
                   part.samples[d].values.size() == part.samples[d].rows.size() * q &&
                   part.samples[d].rows.size() ==
                       std::min<std::uint64_t>(part.samples[d].seen, kSampledMolecules);
            for (std::size_t k = 0; fits && k < part.counts[d].size(); ++k)
                second.counts[d][k] += part.counts[d][k];
        }
        if (!fits)
            throw TessalyError(from[s] + ": its sums do not fit the ranges " + rangesFile);
    }
    second.samples.resize(K);
    for (std::size_t d = 0; d < K; ++d) {
        std::vector<const DatasetSample*> samples;
        for (const SumsPart& part : sums)
            samples.push_back(&part.samples[d]);
        // Adding d gives each dataset a draw of its own that is still repeatable from the build's
        // seed.
        second.samples[d] = mergeSamples(samples, q, options.seed + d);
    }
}

// The last step of a build in shards: brings the sums together, works out the correlations and
// writes the data folder, without reading a table.
void mergeSums(const std::vector<std::string>& parts, const BuildOptions& given,
               const Progress& progress) {
    if (given.rangesFile.empty())
        throw TessalyError("merging the shards' sums needs their merged ranges (--ranges FILE)");
    std::string identity;
    const RangesPart ranges = readMergedRanges(given.rangesFile, identity);
    const BuildOptions options = mergeOptions(ranges, given);
    // The checks of a build, its inputs being the parts and the ranges.
    BuildOptions checked = options;
    // The table names from the ranges need not exist where the merge runs, so the files it really
    // reads take their place in the checks.
    checked.tables = parts;
    checked.tables.push_back(given.rangesFile);
    checked.datasetColumn.clear();
    std::vector<std::string> named;
    const std::map<std::string, std::string> names = CheckOptionsAndReadNames(checked, named);
    WarnUnknownNames(options.namesFile, named, ranges.symbols, progress);

    std::vector<std::string> from;
    const std::vector<SumsPart> sums =
        readSumsInShardOrder(parts, ranges, identity, given.rangesFile, from);

    FirstPass pass = firstPassOf(ranges);
    std::vector<ColumnReport> report;
    BuildResult result;
    // Repeats the screening the sums jobs did. kept must be the same list, as its length fixes the
    // sizes addSums compares.
    const std::vector<std::size_t> kept = screen(ranges, pass, options, report, result);
    TellScreening(result, progress);
    // Starts from the same pass and kept columns as the sums jobs, so that the totals of the
    // shards fit the sums they are added to.
    SecondPass second = StartSecondPass(pass, kept, options.bins);
    const std::size_t K = ranges.datasets.size();
    addSums(second, sums, from, kept.size(), options, given.rangesFile);

    const PairSummary correlation = SummarizePairs(second.sums, options.minShared);
    if (progress)
        progress(ProgressKind::Step, "correlations of " +
                                         Plural(ranges.shards.size(), "shard", "shards") +
                                         " merged in " + Plural(K, "dataset", "datasets"));
    const std::vector<DescriptorEntry> entries =
        DescribeKept(ranges.symbols, kept, names, pass, second, options);
    // Given the report to work on, so it runs before WriteFolder is handed the report.
    ReportNeverTogether(correlation, ranges.symbols, kept, options.minShared, report, progress);
    const RangesSource source(ranges, ruleNameOf(options));
    WriteFolder(options,
                FolderContents(entries, correlation,
                               AboutLines(options, source, result, correlation.size), report,
                               result.datasets, pass, kept, second, options),
                std::nullopt, correlation.size, progress);
}

} // namespace

// Checks the options and the output path before a job that may read for long. outDir must not name
// one of the inputs, so the tables and, if given, the ranges file are listed with it.
BuildResult BuildPartial(const BuildOptions& options, const Progress& progress,
                         const Meter& meter) {
    if (options.method == CorrelationMethod::Spearman)
        throw TessalyError("--partial builds Pearson correlations only: a Spearman build ranks "
                           "all of a dataset's values at once and cannot be split into shards");
    if (options.tables.empty())
        throw TessalyError("no table given");
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const std::string& table : options.tables)
        inputs.emplace_back(table, "table");
    if (!options.rangesFile.empty())
        inputs.emplace_back(options.rangesFile, "ranges file");
    CheckOutputFile(options.outDir, "--out", inputs);
    if (options.partial == PartialStep::Ranges)
        writeRanges(options, progress, meter);
    else
        writeSums(options, progress, meter);
    // Empty, since a single shard has no finished build to report; what it found is in the file.
    return {};
}

BuildResult MergePartials(const std::vector<std::string>& parts, const BuildOptions& options,
                          const Progress& progress) {
    if (parts.empty())
        throw TessalyError("no partial result to merge");
    // The first part decides which merge runs, and the other parts are then read as the same kind.
    const PartialKind kind = PartialKindOf(parts.front());
    if (kind == PartialKind::Sums) {
        // Has no output check here because mergeSums runs those of a full build, which writes a
        // folder; merged ranges are a single file and are checked below.
        mergeSums(parts, options, progress);
    } else {
        if (!options.rangesFile.empty())
            throw TessalyError("merging the shards' ranges takes no --ranges");
        std::vector<std::pair<std::string, std::string>> inputs;
        for (const std::string& part : parts)
            inputs.emplace_back(part, "partial result");
        CheckOutputFile(options.outDir, "--out", inputs);
        mergeRanges(parts, options, progress);
    }
    return {};
}

} // namespace tessaly
