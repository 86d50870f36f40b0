// The merged ranges as a build's first pass.
#include "builder/merged_ranges.h"

#include "data/errors.h"

#include <string>
#include <vector>

namespace tessaly {

namespace {

std::string ruleNameOf(const BuildOptions& options) {
    return options.datasetColumn.empty() ? "files" : "column " + options.datasetColumn;
}

// --strict over the merged ranges: the first odd cell of a descriptor column, shard by shard.
void refuseOddCells(const RangesPart& ranges, const std::vector<ColumnReport>& report) {
    // Needs the report as MarkIdentifiers left it, since odd cells in identifier columns are let
    // pass. Columns are recorded from 0 among the descriptors; the 2 added counts from 1 and steps
    // over the column ahead of them, so descriptor 0 is reported as column 2.
    for (const OddRecord& odd : ranges.odd)
        if (report[odd.column].status != "identifier")
            throw TessalyError(odd.input + ", line " + std::to_string(odd.line) + ", column " +
                               std::to_string(odd.column + 2) + ": \"" + odd.quote +
                               "\" is not a number");
}

} // namespace

// Keeps a reference to the ranges, which must therefore outlive the source.
RangesSource::RangesSource(const RangesPart& ranges, const BuildOptions& options)
    : ranges_(ranges), rule_(ruleNameOf(options)) {}

// The order matters: MarkIdentifiers fills the report, the strict check reads its statuses, and
// ScreenColumns then works on the same report to choose the columns.
std::vector<std::size_t> ScreenRanges(const RangesPart& ranges, const FirstPass& pass,
                                      const BuildOptions& options,
                                      std::vector<ColumnReport>& report, BuildResult& result) {
    const RangesSource source(ranges, options);
    report = MarkIdentifiers(source, pass, options);
    if (options.strict)
        refuseOddCells(ranges, report);
    result.datasets = ranges.datasets;
    result.moleculesPerDataset = pass.rows;
    for (const std::size_t rows : pass.rows)
        result.molecules += rows;
    std::vector<std::size_t> kept =
        ScreenColumns(ranges.symbols, ranges.datasets, pass, options.minShared, report, result);
    if (kept.size() < 2)
        throw TessalyError(source.HeaderPlace(0) + ": " + std::to_string(kept.size()) +
                           (kept.size() == 1 ? " descriptor is" : " descriptors are") +
                           " left after dropping those that are constant or have fewer than 3 "
                           "values in some dataset; at least 2 are needed");
    return kept;
}

RangesPart ReadMergedRanges(const std::string& path, std::string& identity) {
    // The identity is filled in while reading, before it is known whether the ranges are merged.
    RangesPart ranges = ReadRangesPart(path, &identity);
    if (!ranges.merged)
        throw TessalyError(path + ": holds the ranges of one shard; merge every shard's ranges "
                                  "first (--merge RANGES... --out FILE) and give that file");
    return ranges;
}

// Keeps the nesting and order of ranges.tallies, so a dataset or column index means the same in
// both.
FirstPass FirstPassOf(const RangesPart& ranges) {
    FirstPass pass;
    for (const auto& tallies : ranges.tallies) {
        // The reference stays good through the inner loop, because the outer vector grows again
        // only on the next turn.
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
    pass.rows.assign(ranges.rows.begin(), ranges.rows.end());
    pass.outside = ranges.outside;
    return pass;
}

} // namespace tessaly
