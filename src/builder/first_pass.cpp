// The first pass of a build: kinds of cells, ranges and typical values per dataset, then the
// identifiers and the screening that follow from them.
#include "builder/first_pass.h"

#include "builder/data_builder.h"
#include "builder/parallel.h"
#include "builder/row_blocks.h"
#include "data/errors.h"

#include <algorithm>
#include <limits>

namespace tessaly {

namespace {

// Counts a cell that is not a finite number. The kind is read from the double itself, and whatever
// is neither infinite nor text counts as missing.
void tallyOdd(double v, Tally& t) {
    switch (KindOf(v)) {
    case CellKind::Infinite:
        ++t.infinite;
        break;
    case CellKind::Text:
        ++t.text;
        break;
    default:
        ++t.missing;
        break;
    }
}

// One column's values over some rows of a dataset, in row order: the range is kept in locals
// and met with the earlier rows' afterwards, which gives the same minimum and maximum (the
// first of equal values, as -0 and 0, stays).
void tallyColumn(const double* const* rows, std::size_t count, std::size_t c, Tally& t) {
    std::size_t present = 0;
    // Starting from the opposite infinities lets the first finite value replace both bounds.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (std::size_t r = 0; r < count; ++r) {
        const double v = rows[r][c];
        // True just for finite numbers: infinity minus infinity and NaN minus NaN are both NaN,
        // which equals nothing. The test relies on IEEE arithmetic, so compiling with fast-math
        // options would break it.
        if (v - v == 0.0) {
            ++present;
            low = v < low ? v : low;
            high = v > high ? v : high;
            t.sample.Add(v);
        } else {
            tallyOdd(v, t);
        }
    }
    // Without a number, low and high are still infinite and must not reach the range; the odd
    // cells are already counted.
    if (present == 0)
        return;
    ColumnRange& range = t.range;
    // Until a number has been seen the stored bounds mean nothing, so they are replaced, not
    // compared. Later blocks widen them: 1 to 4 met with 3 to 9 gives 1 to 9. present is raised
    // last because this test depends on it.
    if (range.present == 0) {
        range.minimum = low;
        range.maximum = high;
    } else {
        range.minimum = low < range.minimum ? low : range.minimum;
        range.maximum = high > range.maximum ? high : range.maximum;
    }
    range.present += present;
}

// Sorts the chunk's rows by dataset as pointers, then tallies them in blocks of rows and columns.
// The pointers lead into the chunk's own values, so they must not outlive this call.
void tallyChunk(const RowChunk& chunk, std::size_t columns, FirstPass& pass) {
    std::vector<std::vector<const double*>> rows(pass.tallies.size());
    for (std::size_t r = 0; r < chunk.table.rows; ++r) {
        const std::uint32_t d = chunk.datasets[r];
        // Such rows are counted in outside but reach no tally.
        if (d == kNoDataset) {
            ++pass.outside;
            continue;
        }
        // Datasets can turn up while reading, so the three vectors grow together to hold index d.
        // Growth is finished before the blocks are tallied, which refer to pass.tallies by index.
        if (d >= pass.tallies.size()) {
            pass.tallies.resize(d + 1, std::vector<Tally>(columns));
            pass.rows.resize(d + 1, 0);
            rows.resize(d + 1);
        }
        ++pass.rows[d];
        // Values are stored row after row: with 5 columns, row 2 starts at value 10.
        rows[d].push_back(chunk.table.values.data() + r * columns);
    }
    ForRowBlocks(rows, columns,
                 [&](std::size_t d, const double* const* block, std::size_t count,
                     std::size_t first, std::size_t last) {
                     for (std::size_t c = first; c < last; ++c)
                         tallyColumn(block, count, c, pass.tallies[d][c]);
                 });
}

// Meaningful only after MarkIdentifiers has set the statuses.
bool isIdentifier(const ColumnReport& entry) {
    return entry.status == "identifier";
}

// The position of the name among the symbols is also its index in report, which must therefore
// have one entry per symbol. An unknown name throws.
void markNamed(const RowSource& source, const std::string& name, const std::string& reason,
               std::vector<ColumnReport>& report) {
    const std::vector<std::string>& symbols = source.Symbols();
    const auto at = std::find(symbols.begin(), symbols.end(), name);
    if (at == symbols.end())
        throw TessalyError(source.HeaderPlace(0) + ": --id-columns names \"" + name +
                           "\", which is no column");
    ColumnReport& entry = report[static_cast<std::size_t>(at - symbols.begin())];
    entry.status = "identifier";
    entry.reason = reason;
}

// Why a descriptor cannot be kept: no dataset has minShared values of it that vary; empty when
// it is kept.
std::string screeningReason(const FirstPass& pass, const std::vector<std::string>& datasets,
                            std::size_t c, std::size_t minShared) {
    // The largest count in one dataset and where it occurs, kept only to word the reason. Ties
    // stay with the earlier dataset.
    std::size_t most = 0, mostAt = 0;
    for (std::size_t d = 0; d < pass.tallies.size(); ++d) {
        const ColumnRange& range = pass.tallies[d][c].range;
        // One dataset with enough values that differ is sufficient, whatever the others hold.
        if (range.present >= minShared && range.minimum < range.maximum)
            return {};
        if (range.present > most) {
            most = range.present;
            mostAt = d;
        }
    }
    const std::string needed = std::to_string(minShared) + " needed";
    // Getting here with enough values means that none of those datasets varied. With minShared 10,
    // counts of 12 (constant) and 4 give this reason, while 6 and 4 give "at most 6 values".
    if (most >= minShared)
        return "constant in every dataset with at least " + std::to_string(minShared) + " values";
    // Returns before mostAt is used, which names no dataset when nothing was counted.
    if (most == 0)
        return "no values";
    return "at most " + Plural(most, "value", "values") + " in a dataset (" + datasets[mostAt] +
           "), " + needed + " in one where it varies";
}

} // namespace

// Consumes the source to its end, so further reading needs it to be started again. The tallies
// build up over the chunks and do not depend on holding the table in memory.
FirstPass TallyRows(RowSource& source, const Meter& meter) {
    const std::size_t columns = source.Symbols().size();
    FirstPass pass;
    // Two flags per column, text first and the other kind second: column 3 has flags 6 and 7. They
    // limit firstOdd to two cells per column, however many odd cells the input has.
    std::vector<char> oddSeen(columns * 2, 0);
    pass.marks.resize(source.InputCount());
    RowChunk chunk;
    while (source.Next(chunk)) {
        tallyChunk(chunk, columns, pass);
        pass.marks[chunk.input].Add(chunk.table.marks);
        for (const OddCell& cell : chunk.table.odd) {
            char& seen = oddSeen[cell.column * 2 + (cell.kind == CellKind::Text ? 0 : 1)];
            if (!seen)
                pass.firstOdd.emplace_back(chunk.input, cell);
            seen = 1;
        }
        if (meter)
            meter("reading", source.Fraction());
    }
    // Datasets named but never met (a file without rows) still have their place.
    pass.tallies.resize(source.Datasets().size(), std::vector<Tally>(columns));
    pass.rows.resize(source.Datasets().size(), 0);
    return pass;
}

// Applies the names given by the options first, then judges the remaining columns by their
// contents, summed over the datasets.
std::vector<ColumnReport> MarkIdentifiers(const RowSource& source, const FirstPass& pass,
                                          const BuildOptions& options) {
    const std::vector<std::string>& symbols = source.Symbols();
    std::vector<ColumnReport> report(symbols.size());
    // The molecule column may be listed too; it is passed over, since looking up a name that is
    // not among the symbols throws.
    for (const std::string& name : options.idColumns)
        if (name != source.MoleculeColumn())
            markNamed(source, name, "named by --id-columns", report);
    // Coming second, this reason replaces the one above when the same column is named by both
    // options.
    if (!options.datasetColumn.empty())
        markNamed(source, options.datasetColumn, "names the datasets (--dataset-column)", report);
    std::size_t rows = pass.outside;
    for (const std::size_t n : pass.rows)
        rows += n;
    for (std::size_t c = 0; c < symbols.size(); ++c) {
        ColumnReport& entry = report[c];
        entry.symbol = symbols[c];
        std::size_t numbers = 0;
        for (const auto& tally : pass.tallies) {
            numbers += tally[c].range.present;
            entry.missing += tally[c].missing;
            entry.infinite += tally[c].infinite;
            entry.errors += tally[c].text;
        }
        // A column already named keeps its reason. Text must outnumber the finite numbers, and
        // missing or infinite cells have no say: 6 texts against 5 numbers make an identifier, 5
        // against 5 do not.
        if (entry.status.empty() && entry.errors > numbers) {
            entry.status = "identifier";
            entry.reason = std::to_string(entry.errors) + " of " + std::to_string(rows) +
                           " cells are not numbers";
        }
    }
    return report;
}

// Needs the report from MarkIdentifiers, as text in an identifier is no error.
void RefuseOddCells(const RowSource& source, const FirstPass& pass,
                    const std::vector<ColumnReport>& report) {
    const std::pair<std::size_t, OddCell>* first = nullptr;
    for (const auto& odd : pass.firstOdd) {
        const OddCell& cell = odd.second;
        if (isIdentifier(report[cell.column]))
            continue;
        if (first == nullptr || odd.first < first->first ||
            (odd.first == first->first &&
             (cell.line < first->second.line ||
              (cell.line == first->second.line && cell.column < first->second.column))))
            first = &odd;
    }
    if (first != nullptr)
        throw TessalyError(
            source.CellPlace(first->first, first->second.line, first->second.column) + ": \"" +
            first->second.quote + "\" is not a number");
}

// Identifiers get no counts per dataset and enter only the result's list. The indices returned are
// table columns in ascending order, which later steps use to get from a descriptor's position back
// to its symbol and tallies.
std::vector<std::size_t> ScreenColumns(const std::vector<std::string>& symbols,
                                       const std::vector<std::string>& datasets,
                                       const FirstPass& pass, std::size_t minShared,
                                       std::vector<ColumnReport>& report, BuildResult& result) {
    std::vector<std::size_t> kept;
    for (std::size_t c = 0; c < symbols.size(); ++c) {
        if (isIdentifier(report[c])) {
            result.identifiers.push_back(symbols[c]);
            continue;
        }
        for (const auto& tally : pass.tallies)
            report[c].values.push_back(tally[c].range.present);
        // The activity keeps its status and enters no list, but its counts are recorded above. Its
        // status must have been set before this call, or it would be screened as a descriptor.
        if (report[c].status == kActivityStatus)
            continue;
        // The reason is also the verdict: an empty one means kept.
        const std::string reason = screeningReason(pass, datasets, c, minShared);
        report[c].status = reason.empty() ? "kept" : "dropped";
        report[c].reason = reason;
        (reason.empty() ? result.kept : result.dropped).push_back(symbols[c]);
        if (reason.empty())
            kept.push_back(c);
    }
    return kept;
}

} // namespace tessaly
