// Tables read as the rows of a build, each row put in its dataset by the rule.
#include "builder/table_rows.h"

#include "data/errors.h"

#include <algorithm>
#include <unordered_map>

namespace tessaly {

namespace {

// A header of numbers over a first column of names looks like a table written the other way.
bool looksTransposed(const TableReader& reader) {
    // The same cell rules read the header and the first column, so both counts judge numbers by
    // the table's own format.
    const CellRules rules{reader.Format(), {}};
    const auto isNumber = [&](const std::string& text) {
        return KindOf(ReadCell(text, rules)) == CellKind::Number;
    };
    const auto& symbols = reader.Symbols();
    const auto& names = reader.FirstMolecules();
    const auto numbers = std::count_if(symbols.begin(), symbols.end(), isNumber);
    const auto named = std::count_if(names.begin(), names.end(), [&](const std::string& name) {
        return !name.empty() && !isNumber(name);
    });
    // Both shares must be more than half. With 10 symbols, 6 numbers pass (12 > 10) and 5 do not
    // (10 > 10 fails). Empty lists give 0 > 0, so a table without symbols or names is not
    // reported.
    return numbers * 2 > static_cast<long>(symbols.size()) &&
           named * 2 > static_cast<long>(names.size());
}

std::string headerPlace(const TableReader& reader) {
    return reader.FileName() + ", line " + std::to_string(reader.HeaderLine());
}

// Where the first symbol that differs from those of the first table is; empty when none.
std::string differingColumn(const TableReader& first, const TableReader& other) {
    // The walk goes to the end of the longer list, so a missing or extra last column is found too.
    // Names are quoted and a missing one is not, which keeps a column called nothing apart from no
    // column at all.
    const auto& a = first.Symbols();
    const auto& b = other.Symbols();
    for (std::size_t c = 0; c < std::max(a.size(), b.size()); ++c) {
        const std::string mine = c < b.size() ? "\"" + b[c] + "\"" : "nothing";
        const std::string theirs = c < a.size() ? "\"" + a[c] + "\"" : "nothing";
        // The molecule column comes before the symbols, so symbol index 0 is column 2 of the table
        // as its user counts.
        if (mine != theirs)
            return headerPlace(other) + ": column " + std::to_string(c + 2) + " is " + mine +
                   " where " + first.FileName() + " has " + theirs +
                   "; tables built together need the same columns in the same order";
    }
    return {};
}

// A source that can be read in several passes. ReadHeaders must come first, as it fills the
// symbols, the header lines and what the rule needs; then Next walks the tables in order and
// Rewind starts another pass. The vectors per input share the index of paths_.
class TableRows : public RowSource {
public:
    // The sizes are taken from paths_, not from the moved parameter. This relies on paths_ being
    // declared before the other members, since members are initialized in order of declaration.
    TableRows(std::vector<std::string> paths, std::vector<std::string> names,
              TableReadOptions options, DatasetRule rule)
        : paths_(std::move(paths)), options_(std::move(options)), rule_(std::move(rule)),
          lastLine_(paths_.size(), 0), delimiter_(paths_.size(), 0),
          decimalComma_(paths_.size(), false), decided_(paths_.size(), false) {
        // Given names count under the Files rule alone. Slices are named in ReadHeaders and column
        // groups in assignDatasets, and both append to datasets_, which must therefore start
        // empty.
        if (rule_.kind == DatasetRule::Kind::Files)
            datasets_ = std::move(names);
    }

    void ReadHeaders(const Progress& progress);

    const std::vector<std::string>& Symbols() const override { return symbols_; }
    const std::string& MoleculeColumn() const override { return moleculeColumn_; }
    std::string HeaderPlace(std::size_t input) const override {
        return paths_[input] + ", line " + std::to_string(headerLine_[input]);
    }
    // This is the last line reached so far, so it marks the table's end once a pass has finished
    // with that input.
    std::string EndPlace(std::size_t input) const override {
        return paths_[input] + ", line " + std::to_string(lastLine_[input]);
    }
    std::size_t InputCount() const override { return paths_.size(); }
    std::string InputName(std::size_t input) const override { return paths_[input]; }
    // Under the Column rule the list grows while rows are read, so it is complete only after a
    // whole pass.
    const std::vector<std::string>& Datasets() const override { return datasets_; }
    std::string RuleName() const override;
    bool Next(RowChunk& chunk) override;
    // datasets_, groups_ and randomSlice_ stay as they are, so that a second pass gives a row the
    // same dataset number as the first.
    void Rewind() override {
        current_ = 0;
        reader_.reset();
    }
    char Delimiter(std::size_t input) const override { return delimiter_[input]; }
    bool DecimalComma(std::size_t input) const override { return decimalComma_[input]; }
    // Takes effect when Next opens this input again; a reader already open keeps the setting it
    // was made with.
    void SetDecimalComma(std::size_t input, bool comma) override {
        decimalComma_[input] = comma;
        decided_[input] = true;
    }
    // Tables count equally whatever their size: halfway through the second of four gives (1 + 0.5)
    // / 4 = 0.375. After the last one current_ equals the number of paths and the result is 1.
    double Fraction() const override {
        const double within = reader_ ? reader_->Fraction() : 0.0;
        return std::min(1.0, (static_cast<double>(current_) + within) /
                                 static_cast<double>(paths_.size()));
    }
    void CheckFilled(const std::vector<std::size_t>& rows) const override;

private:
    void assignDatasets(RowChunk& chunk);
    void countRowsForRandomSlices();
    void refuseMoreSlicesThanRows();

    std::vector<std::string> paths_;
    TableReadOptions options_;
    DatasetRule rule_;
    std::vector<std::string> symbols_;
    std::string moleculeColumn_;
    std::vector<std::size_t> headerLine_, lastLine_;
    std::vector<char> delimiter_;
    // decimalComma_ first holds what the header reading found; decided_ marks the inputs where
    // SetDecimalComma replaced it, and those alone override the options in Next.
    std::vector<bool> decimalComma_, decided_;
    std::vector<std::string> datasets_;
    // From a value of the grouping column to its index in datasets_.
    std::unordered_map<std::string, std::uint32_t> groups_;
    std::vector<std::uint32_t> randomSlice_; // per row of a randomly sliced table
    std::size_t current_ = 0;
    // Null before a table is opened and after it has ended; Next opens the table at current_ when
    // it finds none.
    std::unique_ptr<TableReader> reader_;
};

// Needs at least one path, since the first table's reader is kept as the model for the others and
// read again after the loop.
void TableRows::ReadHeaders(const Progress& progress) {
    std::unique_ptr<TableReader> first;
    for (std::size_t input = 0; input < paths_.size(); ++input) {
        auto reader = std::make_unique<TableReader>(paths_[input], options_);
        headerLine_.push_back(reader->HeaderLine());
        delimiter_[input] = reader->Format().delimiter;
        decimalComma_[input] = reader->Format().decimalComma;
        // The test is skipped when nobody listens, and it only warns: the table is still taken as
        // it is.
        if (progress && looksTransposed(*reader))
            progress(ProgressKind::Warning,
                     paths_[input] +
                         ": the header holds numbers and the first column names; is the table "
                         "transposed? Descriptors go in columns, one row per molecule");
        if (first) {
            if (const std::string differs = differingColumn(*first, *reader); !differs.empty())
                throw TessalyError(differs);
        } else {
            first = std::move(reader);
        }
    }
    symbols_ = first->Symbols();
    moleculeColumn_ = first->MoleculeColumn();
    if (rule_.kind == DatasetRule::Kind::Column) {
        // The column is looked up among the first table's symbols, which is enough because the
        // loop above has refused tables with other columns.
        const auto at = std::find(symbols_.begin(), symbols_.end(), rule_.column);
        if (at == symbols_.end())
            throw TessalyError(headerPlace(*first) + ": --dataset-column names \"" + rule_.column +
                               "\", which is no column");
        // Set after the header readers were made, so it reaches the readers that Next opens, which
        // then deliver this column's cells as texts.
        options_.textColumn = static_cast<std::size_t>(at - symbols_.begin());
    }
    // The first table is closed before the counting passes below open it again.
    first.reset();
    if (rule_.kind != DatasetRule::Kind::Slices)
        return;
    // Comes before the names and the shuffle, so that a slice count far beyond the rows is refused
    // before memory is spent on either.
    refuseMoreSlicesThanRows();
    for (std::size_t d = 0; d < rule_.slices; ++d)
        datasets_.push_back("slice " + std::to_string(d + 1));
    if (rule_.split == SplitMethod::Random)
        countRowsForRandomSlices();
}

// The first pass holds a tally per slice and column: with many slices the rows are counted
// first, so that a table with fewer is refused before that memory is asked for.
void TableRows::refuseMoreSlicesThanRows() {
    constexpr std::size_t kCountedFirst = 64;
    // With 64 slices or fewer the extra pass is saved; a shortage then shows when CheckFilled gets
    // the counts of a whole pass.
    if (rule_.slices <= kCountedFirst)
        return;
    std::size_t rows = 0;
    TableReader reader(paths_[0], options_);
    TableChunk chunk;
    // Reading stops as soon as there are enough rows. For 100 slices and chunks of 40 rows that is
    // after the third chunk, at 120.
    while (rows < rule_.slices && reader.Next(chunk))
        rows += chunk.rows;
    // The message of CheckFilled names the table's end through EndPlace(0), so the line must be
    // stored first.
    lastLine_[0] = reader.LastLine();
    // One entry will do, because under the Slices rule only the sum of the counts is looked at.
    CheckFilled({rows});
}

// A random split deals the rows of a seeded shuffle, so it needs the number of rows first.
void TableRows::countRowsForRandomSlices() {
    std::size_t rows = 0;
    {
        TableReader reader(paths_[0], options_);
        TableChunk chunk;
        while (reader.Next(chunk))
            rows += chunk.rows;
    }
    // With too few rows the split is not attempted and the rows stay in slice 0. CheckFilled can
    // then report the shortage from the pass's total.
    randomSlice_.assign(rows, 0);
    if (rows < rule_.slices)
        return;
    // SplitRows lists the rows of each slice; this turns the lists round for lookup by row. Slices
    // {2, 0} and {1} become 0, 1, 0.
    const auto slices = SplitRows(rows, rule_.slices, rule_.split, rule_.seed);
    for (std::size_t d = 0; d < slices.size(); ++d)
        for (const std::size_t row : slices[d])
            randomSlice_[row] = static_cast<std::uint32_t>(d);
}

// The texts "files" and "column " with a name after it are the forms that namedDatasets in
// about_file.cpp tests for.
std::string TableRows::RuleName() const {
    switch (rule_.kind) {
    case DatasetRule::Kind::Slices:
        return rule_.split == SplitMethod::Random ? "random" : "round-robin";
    case DatasetRule::Kind::Files:
        return "files";
    case DatasetRule::Kind::Column:
        break;
    }
    return "column " + rule_.column;
}

// Fills chunk with the next rows of the current table. The loop moves on to the next table when
// one ends, so a table without rows is passed over, and false means that all tables are done.
bool TableRows::Next(RowChunk& chunk) {
    while (current_ < paths_.size()) {
        if (!reader_) {
            // A copy is changed, so that the decision for one input does not carry over to the
            // next.
            TableReadOptions options = options_;
            if (decided_[current_])
                options.decimalComma = decimalComma_[current_];
            reader_ = std::make_unique<TableReader>(paths_[current_], options);
        }
        if (reader_->Next(chunk.table)) {
            // Must be set before assignDatasets, which takes the dataset from it under the Files
            // rule.
            chunk.input = current_;
            lastLine_[current_] = reader_->LastLine();
            assignDatasets(chunk);
            return true;
        }
        // Stored once more at the end, as a table without rows delivers no chunk that could have
        // set it.
        lastLine_[current_] = reader_->LastLine();
        reader_.reset();
        ++current_;
    }
    return false;
}

void TableRows::assignDatasets(RowChunk& chunk) {
    const TableChunk& table = chunk.table;
    chunk.datasets.resize(table.rows);
    for (std::size_t r = 0; r < table.rows; ++r) {
        // Rows are numbered through the whole table, not per chunk, so slicing does not depend on
        // chunk size. With firstRow 5, r 2 and 4 slices, row 7 goes to slice 3.
        const std::size_t row = table.firstRow + r;
        std::uint32_t& dataset = chunk.datasets[r];
        switch (rule_.kind) {
        case DatasetRule::Kind::Slices:
            // An empty randomSlice_ means a round-robin split, as ReadHeaders fills it for random
            // ones alone.
            dataset = static_cast<std::uint32_t>(randomSlice_.empty() ? row % rule_.slices
                                                                      : randomSlice_[row]);
            break;
        case DatasetRule::Kind::Files:
            dataset = static_cast<std::uint32_t>(chunk.input);
            break;
        case DatasetRule::Kind::Column: {
            const std::string& name = table.texts[r];
            // A row without a value in the grouping column belongs to no dataset.
            if (name.empty()) {
                dataset = kNoDataset;
                break;
            }
            // The number offered is the next free index, and it is used only if the value is new.
            // The values a, b, a give 0, 1, 0, and equal values in different tables share a
            // dataset.
            const auto [at, added] =
                groups_.emplace(name, static_cast<std::uint32_t>(datasets_.size()));
            if (added)
                datasets_.push_back(name);
            dataset = at->second;
            break;
        }
        }
    }
}

void TableRows::CheckFilled(const std::vector<std::size_t>& rows) const {
    CheckDatasetsFilled(*this, rule_, rows);
}

} // namespace

std::unique_ptr<RowSource> OpenTableRows(const std::vector<std::string>& paths,
                                         const std::vector<std::string>& names,
                                         const TableReadOptions& options, const DatasetRule& rule,
                                         const Progress& progress) {
    auto rows = std::make_unique<TableRows>(paths, names, options, rule);
    rows->ReadHeaders(progress);
    return rows;
}

// "runs/nci.v2.csv.gz" gives "nci.v2". Without a slash find_last_of returns npos, and npos + 1
// wraps to 0, which keeps the whole path.
std::string DatasetNameOf(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    // A file called just ".gz" keeps its name, which would otherwise become empty.
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".gz") == 0)
        name.resize(name.size() - 3);
    const std::size_t dot = name.find_last_of('.');
    // A dot in first place starts a hidden file's name and not an extension, so ".table" stays
    // whole.
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

std::vector<std::string> DatasetNamesOf(const std::vector<std::string>& files,
                                        std::vector<std::string> given) {
    // Given names belong to the first files in order; only the files after them are named by their
    // path.
    for (std::size_t i = given.size(); i < files.size(); ++i)
        given.push_back(DatasetNameOf(files[i]));
    for (std::size_t i = 0; i < given.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (given[i] == given[j])
                throw TessalyError(files[j] + " and " + files[i] +
                                   " both give the dataset name \"" + given[i] +
                                   "\"; rename one of them");
    return given;
}

// Works on the counts of a whole pass and throws at the first rule broken; what counts as unfilled
// depends on the rule.
void CheckDatasetsFilled(const RowSource& source, const DatasetRule& rule,
                         const std::vector<std::size_t>& rows) {
    std::size_t total = 0;
    for (const std::size_t n : rows)
        total += n;
    // The sum is enough, as the rows are dealt out over the slices: 3 rows for 4 slices must leave
    // one empty.
    if (rule.kind == DatasetRule::Kind::Slices && total < rule.slices)
        throw TessalyError(source.EndPlace(0) + ": the table ends after " +
                           Plural(total, "molecule", "molecules") + ", fewer than the " +
                           std::to_string(rule.slices) + " datasets to fill");
    if (rule.kind == DatasetRule::Kind::Column && total == 0)
        throw TessalyError(source.EndPlace(0) + ": no row has a value in the dataset column \"" +
                           rule.column + "\"");
    if (rule.kind == DatasetRule::Kind::Files)
        for (std::size_t d = 0; d < source.InputCount(); ++d)
            if (d >= rows.size() || rows[d] == 0)
                throw TessalyError(source.EndPlace(d) + ": the table holds no molecules");
}

} // namespace tessaly
