// A shard's job: its ranges, or given the merged ranges, its sums.
#include "builder/build_steps.h"
#include "builder/merged_ranges.h"
#include "builder/partial_file.h"
#include "builder/partial_steps.h"
#include "builder/shaping_options.h"
#include "builder/table_reader.h"
#include "builder/table_rows.h"
#include "data/errors.h"
#include "data/folder_layout.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessaly {

using namespace build_steps;

namespace {

// A shard is named by its tables' file names: the jobs of one shard may see them in other
// folders.
std::string shardName(const std::vector<std::string>& tables) {
    // Tables /a/x.tsv and /b/y.tsv give "x.tsv + y.tsv". The order counts: the sums job looks its
    // shard up by this name, so it must be given the same tables in the same order as the ranges
    // job.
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
    // With a dataset column the names come from the rows and the callers pass an empty list;
    // without one, names holds a dataset for each table.
    DatasetRule rule;
    rule.kind =
        options.datasetColumn.empty() ? DatasetRule::Kind::Files : DatasetRule::Kind::Column;
    rule.column = options.datasetColumn;
    TableReadOptions read;
    read.delimiter = options.delimiter;
    read.missing = options.missing;
    return OpenTableRows(options.tables, names, read, rule, progress);
}

// A shard's rows with their datasets numbered as in the merged ranges; counts the rows read.
class MergedNumbering : public RowSource {
public:
    // Holds references to the shard's rows and the ranges, so both must outlive it; only the
    // file's name, used in messages, is its own.
    MergedNumbering(RowSource& shard, const RangesPart& ranges, std::string rangesFile)
        : shard_(shard), ranges_(ranges), rangesFile_(std::move(rangesFile)) {}
    const std::vector<std::string>& Symbols() const override { return shard_.Symbols(); }
    const std::string& MoleculeColumn() const override { return shard_.MoleculeColumn(); }
    std::string HeaderPlace(std::size_t input) const override { return shard_.HeaderPlace(input); }
    std::string EndPlace(std::size_t input) const override { return shard_.EndPlace(input); }
    std::size_t InputCount() const override { return shard_.InputCount(); }
    std::string InputName(std::size_t input) const override { return shard_.InputName(input); }
    // Every dataset of the merged ranges, also those this shard has no row of, so that the numbers
    // Next gives index this list.
    const std::vector<std::string>& Datasets() const override { return ranges_.datasets; }
    std::string RuleName() const override { return shard_.RuleName(); }
    bool Next(RowChunk& chunk) override {
        if (!shard_.Next(chunk))
            return false;
        // Rows in no dataset count too, as they do in the shard's recorded row count that
        // WriteShardSums compares with.
        rows_ += chunk.table.rows;
        for (std::uint32_t& d : chunk.datasets)
            if (d != kNoDataset)
                d = merged(d, chunk.input);
        return true;
    }
    // The count starts over with the rows, so after a whole pass it is that pass's alone. The
    // numbers already looked up stay, as a dataset keeps its number in the shard from pass to
    // pass.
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
    // Turns the shard's dataset number into the merged one, looking each name up once and keeping
    // the result in numbers_. With merged datasets A, B, C and a shard that meets C and then A,
    // numbers_ becomes 2, 0: the shard's 0 turns into 2 and its 1 into 0.
    std::uint32_t merged(std::uint32_t d, std::size_t input) {
        // Datasets are numbered in the order they are met, so the shard's list already holds
        // number d here, and the loop fills every gap up to it.
        while (numbers_.size() <= d) {
            const std::string& name = shard_.Datasets()[numbers_.size()];
            const auto at = std::find(ranges_.datasets.begin(), ranges_.datasets.end(), name);
            // A new dataset can't be added at this point: the tallies that size the sums and set
            // the bins come from the merged ranges and have no entry for it.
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
    // Indexed by the shard's dataset number: the number in the merged ranges.
    std::vector<std::uint32_t> numbers_;
    std::uint64_t rows_ = 0;
};

// The skipped molecules' lines, each "where" led by its molecule file as a build of several
// files names them.
std::string skippedLines(const BuildOptions& options) {
    std::string lines;
    for (const auto& [name, text] : options.extraFiles) {
        if (name != kSkippedMoleculesFile)
            continue;
        // Needs at least one molecule file; WriteShardRanges calls this only when there is one.
        const std::string prefix = FileNameOf(options.moleculeFiles.front()) + ", ";
        std::size_t start = text.find('\n'); // past the header
        // A text of the header alone ends here at once and gives no lines.
        while (start != std::string::npos && start + 1 < text.size()) {
            const std::size_t end = text.find('\n', start + 1);
            // The length takes in the closing line break: with breaks at 5 and 12, substr(6, 7)
            // copies characters 6 to 12. A last line without a break has end at npos, and substr
            // stops at the end of the text.
            lines += prefix + text.substr(start + 1, end - start);
            start = end;
        }
    }
    return lines;
}

} // namespace

void WriteShardRanges(const BuildOptions& options, const Progress& progress, const Meter& meter) {
    const std::vector<std::string> names =
        options.datasetColumn.empty() ? DatasetNames(options) : std::vector<std::string>{};
    const std::unique_ptr<RowSource> source = openShardRows(options, names, progress);
    FirstPass pass = TallyRows(*source, meter);
    // Comes before anything is recorded from the pass or the source: the marks stored with the
    // inputs below must be those the whole text calls for, not the ones detected from the first
    // lines.
    DecideDecimalMarks(*source, pass, progress, meter);
    TellRead(*source, pass, options, progress);
    source->CheckFilled(pass.rows);

    RangesPart part;
    // A shard of molecules: the options of its table's sums job, which detects the tabs.
    BuildOptions shaped = options;
    if (!options.moleculeFiles.empty())
        shaped.delimiter = 0;
    part.options = ShapingOptions(shaped);
    ShardRecord& shard = part.shards.emplace_back();
    shard.name = shardName(options.tables);
    // All rows read, those in no dataset included: datasets of 40 and 60 rows with 5 outside make
    // 105.
    shard.rows = pass.outside;
    for (const std::size_t rows : pass.rows)
        shard.rows += rows;
    for (std::size_t i = 0; i < options.tables.size(); ++i)
        shard.inputs.push_back({FileNameOf(options.tables[i]), names.empty() ? "" : names[i],
                                source->DecimalComma(i)});
    part.moleculeColumn = source->MoleculeColumn();
    part.symbols = source->Symbols();
    part.datasets = source->Datasets();
    part.rows.assign(pass.rows.begin(), pass.rows.end());
    part.outside = pass.outside;
    for (const auto& tallies : pass.tallies) {
        auto& to = part.tallies.emplace_back();
        // Of the sample of values only the median is kept, which is all the second pass takes from
        // it to shape its sums.
        for (const Tally& t : tallies)
            to.push_back({t.missing, t.infinite, t.text, t.range.present, t.range.minimum,
                          t.range.maximum, t.sample.Median()});
    }
    // An input's number means something only within this shard, so the odd cell is kept with the
    // input's name.
    for (const auto& [input, cell] : pass.firstOdd)
        part.odd.push_back(
            {source->InputName(input), cell.line, cell.column, cell.kind, cell.quote});
    for (const std::string& file : options.moleculeFiles)
        part.moleculeFiles.push_back(FileNameOf(file));
    part.about = options.about;
    part.names = options.fullNames;
    part.program = options.sourceProgram;
    if (!options.moleculeFiles.empty())
        part.skipped = skippedLines(options);
    WritePartialFile(options.outDir, RangesText(part));
    if (progress)
        progress(ProgressKind::Step, "wrote the ranges of " + shard.name + " to " + options.outDir);
}

void WriteShardSums(BuildOptions options, const Progress& progress, const Meter& meter) {
    // Filled by ReadMergedRanges and stored with the sums: the merge accepts only parts whose
    // identity equals that of the ranges it is given.
    std::string identity;
    const RangesPart ranges = ReadMergedRanges(options.rangesFile, identity);
    // Names, values and their order must all agree, since sums shaped by other options could not
    // be added to the other shards'. Checked before any table is opened.
    if (ShapingOptions(options) != ranges.options)
        throw TessalyError(options.rangesFile + ": its ranges were taken with other options (" +
                           OptionsText(ranges.options) + ") than these (" +
                           OptionsText(ShapingOptions(options)) + ")");
    const std::string name = shardName(options.tables);
    const auto shard = std::find_if(ranges.shards.begin(), ranges.shards.end(),
                                    [&](const ShardRecord& s) { return s.name == name; });
    if (shard == ranges.shards.end())
        throw TessalyError(name + ": is no shard of the ranges " + options.rangesFile +
                           "; take its ranges and merge them with the others' first");
    // The dataset names are taken from the ranges, not worked out again from the options, so each
    // table goes to the dataset it was tallied in.
    std::vector<std::string> names;
    if (options.datasetColumn.empty())
        for (const ShardInput& input : shard->inputs)
            names.push_back(input.dataset);
    const std::unique_ptr<RowSource> rows = openShardRows(options, names, progress);
    // Set before SumRows, whose Rewind is what makes the marks take effect. They were decided from
    // the whole text in the ranges job, so this job needs no pass of its own to find them.
    for (std::size_t i = 0; i < shard->inputs.size() && i < rows->InputCount(); ++i)
        rows->SetDecimalComma(i, shard->inputs[i].comma);
    MergedNumbering source(*rows, ranges, options.rangesFile);

    // The tallies are those of all shards together, not of this one. Ranges, typical values and
    // kept columns are then the same in every shard's job and in the merge, which screens the same
    // way; without that, bins and sums would not line up.
    FirstPass pass = FirstPassOf(ranges);
    std::vector<ColumnReport> report;
    BuildResult result;
    const std::vector<std::size_t> kept = ScreenRanges(ranges, pass, options, report, result);
    const SecondPass second = SumRows(source, pass, kept, options, progress, meter);
    // Can be checked only now, as the count is complete once SumRows has read to the end. Nothing
    // has been written yet, so a shard with another number of rows leaves no sums behind.
    if (source.Rows() != shard->rows)
        throw TessalyError(name + ": has " + std::to_string(source.Rows()) + " rows, and had " +
                           std::to_string(shard->rows) +
                           " when its ranges were taken; take the ranges of every shard again");

    SumsPart part;
    part.ranges = identity;
    // The inputs stay empty: the merge finds the shard by its name and takes the inputs from the
    // ranges.
    part.shard = {name, shard->rows, {}};
    for (const DatasetSums& sums : second.sums)
        part.sums.push_back(sums.Save());
    part.counts = second.counts;
    part.samples = second.samples;
    WritePartialFile(options.outDir, SumsText(part));
    if (progress)
        progress(ProgressKind::Step, "wrote the sums of " + name + " to " + options.outDir);
}

} // namespace tessaly
