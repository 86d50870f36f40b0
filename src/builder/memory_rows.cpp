// Tables in memory read as the rows of a build, each row put in its dataset by the rule.
#include "builder/memory_rows.h"

#include "builder/dataset_split.h"
#include "data/errors.h"

#include <algorithm>
#include <unordered_map>

namespace tessaly {

namespace {

// About a million values a chunk, as the table reader's chunks of text hold.
constexpr std::size_t kChunkValues = std::size_t{1} << 20;

// Remembers for each symbol the column where it first stood, counted from 1, so that a repeat can
// name both places: with the symbols A, B, A the message is about column 3 and points back to
// column 1. The refusal of a table without symbols also keeps the division by their number in Next
// away from zero.
void checkSymbols(const MemoryTable& table) {
    if (table.symbols.empty())
        throw TessalyError(table.name + ": the table has no descriptor columns");
    std::unordered_map<std::string, std::size_t> seen;
    for (std::size_t c = 0; c < table.symbols.size(); ++c) {
        const std::string& symbol = table.symbols[c];
        const std::string place = table.name + ", column " + std::to_string(c + 1) + ": ";
        if (symbol.empty())
            throw TessalyError(place + "the descriptor symbol is empty");
        // emplace leaves an entry that is already there untouched, so for a repeated symbol at
        // still holds the first column.
        const auto [at, added] = seen.emplace(symbol, c + 1);
        if (!added)
            throw TessalyError(place + "the descriptor symbol \"" + symbol +
                               "\" is already used in column " + std::to_string(at->second));
    }
}

// Where the first symbol that differs from those of the first table is; empty when none.
std::string differingColumn(const MemoryTable& first, const MemoryTable& other) {
    const auto& a = first.symbols;
    const auto& b = other.symbols;
    // Runs to the end of the longer list, so a table that merely has a column more or less is
    // caught as well, at the first place where one side has "nothing". Symbols are put in quotes
    // before they are compared, so one spelled nothing still differs from an absent one.
    for (std::size_t c = 0; c < std::max(a.size(), b.size()); ++c) {
        const std::string mine = c < b.size() ? "\"" + b[c] + "\"" : "nothing";
        const std::string theirs = c < a.size() ? "\"" + a[c] + "\"" : "nothing";
        if (mine != theirs)
            return other.name + ", column " + std::to_string(c + 1) + ": " + mine + " where " +
                   first.name + " has " + theirs +
                   "; tables built together need the same columns in the same order";
    }
    return {};
}

// Hands out the tables one after another in chunks of rows. The constructor settles the datasets
// and their names once; after that only the position (current_, row_) changes, through Next and
// Rewind. The column pointers are borrowed, so the caller's values must stay in place as long as
// chunks are read.
class MemoryRows : public RowSource {
public:
    // Needs at least one table, since the first one gives the symbols, the molecule column and the
    // rows to slice; OpenMemoryRows refuses an empty list before it comes here.
    MemoryRows(std::vector<MemoryTable> tables, std::vector<std::string> names, DatasetRule rule)
        : tables_(std::move(tables)), rule_(std::move(rule)) {
        for (const MemoryTable& table : tables_) {
            checkSymbols(table);
            if (const std::string differs = differingColumn(tables_.front(), table);
                !differs.empty())
                throw TessalyError(differs);
        }
        if (rule_.kind == DatasetRule::Kind::Slices) {
            for (std::size_t d = 0; d < rule_.slices; ++d)
                datasets_.push_back("slice " + std::to_string(d + 1));
            // With fewer rows than slices randomSlice_ stays empty, and fill deals the rows out in
            // turn instead: 3 rows over 5 slices go to slices 1 to 3 and leave the last two
            // without rows.
            if (rule_.split == SplitMethod::Random && tables_.front().rows >= rule_.slices) {
                randomSlice_.assign(tables_.front().rows, 0);
                const auto slices =
                    SplitRows(tables_.front().rows, rule_.slices, rule_.split, rule_.seed);
                // SplitRows lists the rows of each slice; turned round into the slice of each row,
                // the split can be looked up for whichever rows a chunk holds.
                for (std::size_t d = 0; d < slices.size(); ++d)
                    for (const std::size_t row : slices[d])
                        randomSlice_[row] = static_cast<std::uint32_t>(d);
            }
        } else {
            datasets_ = std::move(names);
        }
    }

    const std::vector<std::string>& Symbols() const override { return tables_.front().symbols; }
    const std::string& MoleculeColumn() const override { return tables_.front().moleculeColumn; }
    std::string HeaderPlace(std::size_t input) const override { return tables_[input].name; }
    // A table without rows has no last row to name, and rows - 1 would wrap around to a huge
    // number.
    std::string EndPlace(std::size_t input) const override {
        const MemoryTable& table = tables_[input];
        return table.rows == 0 ? table.name : rowPlace(table, table.rows - 1);
    }
    // The first table's symbols serve for every input, because the constructor refuses tables
    // whose columns differ.
    std::string CellPlace(std::size_t input, std::size_t line, std::size_t column) const override {
        return rowPlace(tables_[input], line) + ", column \"" + Symbols()[column] + "\"";
    }
    std::size_t InputCount() const override { return tables_.size(); }
    std::string InputName(std::size_t input) const override { return tables_[input].name; }
    const std::vector<std::string>& Datasets() const override { return datasets_; }
    std::string RuleName() const override {
        switch (rule_.kind) {
        case DatasetRule::Kind::Slices:
            return rule_.split == SplitMethod::Random ? "random" : "round-robin";
        case DatasetRule::Kind::Files:
            return "frames";
        case DatasetRule::Kind::Column:
            break;
        }
        return "column " + rule_.column;
    }
    bool Next(RowChunk& chunk) override;
    // Only the position goes back. The slices drawn in the constructor stay, so a second pass puts
    // every row in the same dataset as the first.
    void Rewind() override {
        current_ = 0;
        row_ = 0;
    }
    // Values in memory have no text, hence no separator and no decimal mark to decide.
    char Delimiter(std::size_t) const override { return ','; }
    bool DecimalComma(std::size_t) const override { return false; }
    void SetDecimalComma(std::size_t, bool) override {}
    // Tables before the current one count in full, the current one up to row_, later ones not at
    // all: with tables of 100 and 300 rows and 100 rows read of the second, 200 / 400 = 0.5.
    // Without rows the answer is 1, not 0 / 0.
    double Fraction() const override {
        std::size_t total = 0, done = 0;
        for (std::size_t t = 0; t < tables_.size(); ++t) {
            total += tables_[t].rows;
            done += t < current_ ? tables_[t].rows : t == current_ ? row_ : 0;
        }
        return total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    }
    void CheckFilled(const std::vector<std::size_t>& rows) const override;

private:
    static std::string rowPlace(const MemoryTable& table, std::size_t row) {
        const auto named = table.rowNames.find(row);
        return table.name + ", row " +
               (named != table.rowNames.end() ? named->second : std::to_string(row));
    }
    void fill(const MemoryTable& table, std::size_t first, std::size_t rows, RowChunk& chunk) const;

    std::vector<MemoryTable> tables_;
    DatasetRule rule_;
    std::vector<std::string> datasets_;
    // The slice of each row of the first table; empty when the rows are not split at random, which
    // is how fill tells the two ways apart.
    std::vector<std::uint32_t> randomSlice_;
    std::size_t current_ = 0, row_ = 0;
};

bool MemoryRows::Next(RowChunk& chunk) {
    // A loop, not a single step, so that several empty tables in a row are passed over and a chunk
    // has at least one row.
    while (current_ < tables_.size() && row_ >= tables_[current_].rows) {
        ++current_;
        row_ = 0;
    }
    if (current_ >= tables_.size())
        return false;
    const MemoryTable& table = tables_[current_];
    // With 735 columns a chunk takes 1048576 / 735 = 1426 rows. The lower limit of 1 matters for
    // tables wider than kChunkValues, where a step of 0 would keep row_ from ever moving on.
    const std::size_t step = std::max<std::size_t>(1, kChunkValues / table.symbols.size());
    const std::size_t rows = std::min(step, table.rows - row_);
    // Set before fill, which takes the dataset from it under the Files rule.
    chunk.input = current_;
    fill(table, row_, rows, chunk);
    row_ += rows;
    return true;
}

// Turns the columns into rows: value c of row r lands at r * columns + c. What an earlier use of
// the chunk left in the fields set here is overwritten or cleared, so one chunk can serve for a
// whole pass.
void MemoryRows::fill(const MemoryTable& table, std::size_t first, std::size_t rows,
                      RowChunk& chunk) const {
    const std::size_t columns = table.symbols.size();
    TableChunk& out = chunk.table;
    out.firstRow = first;
    out.rows = rows;
    out.values.resize(rows * columns);
    // A block of rows at a time, so that the rows written stay in the cache across the columns.
    constexpr std::size_t kBlock = 64;
    // For 1426 rows this makes 22 blocks of 64 and a last one of 18.
    for (std::size_t r0 = 0; r0 < rows; r0 += kBlock) {
        const std::size_t r1 = std::min(rows, r0 + kBlock);
        for (std::size_t c = 0; c < columns; ++c) {
            const double* from = table.columns[c] + first;
            for (std::size_t r = r0; r < r1; ++r)
                out.values[r * columns + c] = from[r];
        }
    }
    out.odd.clear();
    // Lines count from the start of the table, not of the chunk, and are passed on unchanged;
    // firstRow tells where the chunk begins.
    for (const OddCell& cell : table.odd)
        if (cell.line >= first && cell.line < first + rows)
            out.odd.push_back(cell);
    std::sort(out.odd.begin(), out.odd.end(), [](const OddCell& a, const OddCell& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    out.texts.clear();
    out.marks = {};

    chunk.datasets.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        // The row's number in the whole table decides, so the size of the chunks has no influence
        // on the split: with 3 slices, row 1426 goes to index 1426 % 3 = 1, "slice 2".
        const std::size_t row = first + r;
        switch (rule_.kind) {
        case DatasetRule::Kind::Slices:
            chunk.datasets[r] = static_cast<std::uint32_t>(
                randomSlice_.empty() ? row % rule_.slices : randomSlice_[row]);
            break;
        case DatasetRule::Kind::Files:
            chunk.datasets[r] = static_cast<std::uint32_t>(chunk.input);
            break;
        case DatasetRule::Kind::Column:
            chunk.datasets[r] = table.datasets[row];
            break;
        }
    }
}

void MemoryRows::CheckFilled(const std::vector<std::size_t>& rows) const {
    CheckDatasetsFilled(*this, rule_, rows);
}

} // namespace

std::unique_ptr<RowSource> OpenMemoryRows(std::vector<MemoryTable> tables,
                                          std::vector<std::string> names, const DatasetRule& rule) {
    if (tables.empty())
        throw TessalyError("no table given");
    // fill reads one column pointer per symbol and, with the Column rule, one dataset per row
    // without checking, so the shapes must agree before the rows are opened.
    for (const MemoryTable& table : tables)
        if (table.columns.size() != table.symbols.size() ||
            (rule.kind == DatasetRule::Kind::Column && table.datasets.size() != table.rows))
            throw TessalyError(table.name + ": the columns do not match the table's shape");
    if (rule.kind == DatasetRule::Kind::Column)
        for (const std::uint32_t d : tables.front().datasets)
            if (d != kNoDataset && d >= names.size())
                throw TessalyError(tables.front().name + ": a row's dataset has no name");
    return std::make_unique<MemoryRows>(std::move(tables), std::move(names), rule);
}

} // namespace tessaly
