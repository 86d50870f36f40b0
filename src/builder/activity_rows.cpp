// An activity file read into memory, and the table's rows with the activity joined to them.
#include "builder/activity_rows.h"

#include "data/errors.h"
#include "data/table_format.h"
#include "data/text_fields.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessaly {

namespace {

// The result counts value columns only, without the identifiers' column: 0 is the file's second
// column. The message below adds 1 to the count for the same reason.
std::size_t valueColumn(const TableReader& reader, const std::string& column) {
    const std::vector<std::string>& symbols = reader.Symbols();
    if (column.empty()) {
        if (symbols.size() != 1)
            throw TessalyError(reader.FileName() + ", line " + std::to_string(reader.HeaderLine()) +
                               ": an activity file holds two columns, the molecules' identifiers "
                               "and their activity; this one has " +
                               std::to_string(symbols.size() + 1) +
                               " (name the activity's column with --activity)");
        return 0;
    }
    const auto at = std::find(symbols.begin(), symbols.end(), column);
    if (at == symbols.end())
        throw TessalyError(reader.FileName() + ", line " + std::to_string(reader.HeaderLine()) +
                           ": --activity names " + QuoteField(column) + ", which is no column");
    return static_cast<std::size_t>(at - symbols.begin());
}

// Reads every row once; false when the decimal mark the whole file calls for differs from the
// one it was read with (the caller reads it again).
bool readValues(TableReader& reader, std::size_t c, ActivityValues& activity) {
    const std::size_t columns = reader.Symbols().size();
    NumberMarks marks;
    TableChunk chunk;
    while (reader.Next(chunk)) {
        // The marks of every chunk are gathered, because the decimal mark can be decided only when
        // the whole file has been seen.
        marks.Add(chunk.marks);
        // Odd cells in other columns are let through: only the activity's column has to be
        // numeric.
        for (const OddCell& cell : chunk.odd)
            if (cell.column == c)
                throw TessalyError(reader.FileName() + ", line " + std::to_string(cell.line) +
                                   ": " + QuoteField(cell.quote) + " is not a number");
        for (std::size_t r = 0; r < chunk.rows; ++r) {
            // Values lie row after row: with 3 value columns, row 2 and column 1 are at 2 * 3 + 1
            // = 7.
            const double value = chunk.values[r * columns + c];
            // A cell without a number leaves its molecule out of the map, so the join later treats
            // it like a molecule the file never names.
            if (KindOf(value) != CellKind::Number)
                continue;
            // emplace keeps the first value. A molecule repeated with the same value is accepted;
            // one with another value ends the reading, since neither could be preferred.
            const auto [at, added] = activity.byMolecule.emplace(chunk.names[r], value);
            if (!added && at->second != value)
                throw TessalyError(reader.FileName() + ", line " +
                                   std::to_string(reader.HeaderLine() + chunk.firstRow + r + 1) +
                                   ": the molecule " + QuoteField(chunk.names[r]) +
                                   " has a second, different activity");
        }
    }
    const bool comma = DecideDecimalMark(marks, reader.Format().delimiter).comma;
    if (comma == reader.Format().decimalComma)
        return true;
    // What was read with the wrong mark has to go: a value left over would clash with the same
    // molecule's value in the second reading and be reported as a different activity.
    activity.byMolecule.clear();
    reader.RewindWithDecimalComma(comma);
    return false;
}

// Wraps another RowSource and widens its rows by one column. Only Symbols and Next differ from the
// wrapped source; the rest is passed straight on, which holds because the new column comes last
// and leaves the other column indexes as they were.
class ActivityRows : public RowSource {
public:
    ActivityRows(std::unique_ptr<RowSource> rows, ActivityValues activity)
        : rows_(std::move(rows)), activity_(std::move(activity)), symbols_(rows_->Symbols()) {
        // Refused at construction, before any row is read, because two columns of one name could
        // not be told apart by it.
        if (std::find(symbols_.begin(), symbols_.end(), activity_.name) != symbols_.end())
            throw TessalyError(rows_->HeaderPlace(0) + ": the table has a column " +
                               QuoteField(activity_.name) +
                               " too; name the activity file's column otherwise");
        symbols_.push_back(activity_.name);
    }

    const std::vector<std::string>& Symbols() const override { return symbols_; }
    const std::string& MoleculeColumn() const override { return rows_->MoleculeColumn(); }
    std::string HeaderPlace(std::size_t input) const override { return rows_->HeaderPlace(input); }
    std::string EndPlace(std::size_t input) const override { return rows_->EndPlace(input); }
    std::size_t InputCount() const override { return rows_->InputCount(); }
    std::string InputName(std::size_t input) const override { return rows_->InputName(input); }
    const std::vector<std::string>& Datasets() const override { return rows_->Datasets(); }
    std::string RuleName() const override { return rows_->RuleName(); }
    // Passing this on is enough: the activities are held in memory, and nothing in inner_ has to
    // outlast a chunk.
    void Rewind() override { rows_->Rewind(); }
    char Delimiter(std::size_t input) const override { return rows_->Delimiter(input); }
    bool DecimalComma(std::size_t input) const override { return rows_->DecimalComma(input); }
    void SetDecimalComma(std::size_t input, bool comma) override {
        rows_->SetDecimalComma(input, comma);
    }
    double Fraction() const override { return rows_->Fraction(); }
    void CheckFilled(const std::vector<std::size_t>& rows) const override {
        rows_->CheckFilled(rows);
    }

    // Each row gets the activity as its last value: the rows are laid out anew, one wider.
    bool Next(RowChunk& chunk) override {
        if (!rows_->Next(inner_))
            return false;
        // symbols_ already counts the activity, so one less is the width of the wrapped rows.
        const std::size_t columns = symbols_.size() - 1, rows = inner_.table.rows;
        chunk.input = inner_.input;
        // Swapping avoids copies and hands the caller's old buffers to inner_ for the next chunk.
        // From here on the names are in table and no longer in inner_.
        chunk.datasets.swap(inner_.datasets);
        TableChunk& table = chunk.table;
        table.firstRow = inner_.table.firstRow;
        table.rows = rows;
        table.odd.swap(inner_.table.odd);
        table.texts.swap(inner_.table.texts);
        table.names.swap(inner_.table.names);
        table.marks = inner_.table.marks;
        // At least one element is kept, even for a chunk of no rows. For 2 rows of 3 columns the
        // size is 8: row 1 is copied from offset 3 to offset 4, and its activity goes to offset 7.
        table.values.resize(std::max<std::size_t>(rows * (columns + 1), 1));
        for (std::size_t r = 0; r < rows; ++r) {
            const double* from = inner_.table.values.data() + r * columns;
            double* to = table.values.data() + r * (columns + 1);
            std::copy(from, from + columns, to);
            // Identifiers must match exactly, character for character. Every row needs its name
            // here, and rows sharing a molecule all get the same activity.
            const auto found = activity_.byMolecule.find(table.names[r]);
            // NaN marks the activity as missing; the row itself is kept. Molecules found only in
            // the activity file are passed over without a message.
            to[columns] = found != activity_.byMolecule.end() ? found->second : std::nan("");
        }
        return true;
    }

private:
    // Must stay declared before symbols_: members are initialised in declaration order, and
    // symbols_ is copied from rows_->Symbols().
    std::unique_ptr<RowSource> rows_;
    ActivityValues activity_;
    std::vector<std::string> symbols_;
    RowChunk inner_;
};

} // namespace

ActivityValues ReadActivityFile(const std::string& path, const std::string& column,
                                const std::vector<std::string>& missing) {
    TableReadOptions options;
    options.missing = missing;
    // readValues keys the activities by chunk.names, so the names have to be kept.
    options.moleculeNames = true;
    TableReader reader(path, options);
    const std::size_t c = valueColumn(reader, column);
    ActivityValues activity;
    // Taken from the header, so the joined column has a name even when the caller gave none.
    activity.name = reader.Symbols()[c];
    // Two passes at most: the first returns false after rewinding the reader with the mark the
    // whole file calls for, and the second fills the emptied map.
    if (!readValues(reader, c, activity))
        readValues(reader, c, activity);
    // Reached when every activity cell is missing or the table has no rows; joining such a file
    // would add nothing but missing values.
    if (activity.byMolecule.empty())
        throw TessalyError(path + ": no molecule has an activity in the column " +
                           QuoteField(activity.name));
    return activity;
}

// Takes over rows and keeps it for the life of the result. Its columns are read once, here, so
// they must not change afterwards.
std::unique_ptr<RowSource> WithActivityColumn(std::unique_ptr<RowSource> rows,
                                              ActivityValues activity) {
    return std::make_unique<ActivityRows>(std::move(rows), std::move(activity));
}

} // namespace tessaly
