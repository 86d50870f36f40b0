// The build's tables as about.txt names them, and the export of some of their columns.
#include "analysis/source_columns.h"

#include "data/about_file.h"
#include "data/errors.h"
#include "data/file_access.h"
#include "data/table_format.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_map>

namespace tessaly {

namespace {

// The tables are read in pieces of this size (a longer line grows the piece), and written in
// pieces of about this size.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// For "ID, Name" the first comma is at 2, which gives "ID" and goes on at 4; no further comma is
// found, so the end at 8 stands in for it, "Name" is taken and 10 ends the loop. Empty names are
// left out, so an empty text gives an empty list.
std::vector<std::string> listedNames(const std::string& text) {
    std::vector<std::string> names;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t comma = std::min(text.find(", ", from), text.size());
        if (comma > from)
            names.push_back(text.substr(from, comma - from));
        from = comma + 2;
    }
    return names;
}

std::string gone(const std::string& path) {
    return "The table this data folder was built from is no longer there (" + path + ")";
}

// The lines of a regular file, read in pieces: each without its line end; blank lines skipped.
class LineSource {
public:
    explicit LineSource(const std::string& path) : path_(path) {
        if (!Files().IsFile(path))
            throw TessalyError(gone(path));
        reader_ = Files().OpenRegular(path);
        if (!reader_)
            throw TessalyError("The table this data folder was built from cannot be read (" + path +
                               ")");
        // The first piece is read at once because ExportColumns asks for Head before any line, to
        // detect the table's format.
        buffer_.resize(kPieceBytes);
        fill();
    }

    // The start of the file as read so far, for a look at its format.
    std::string_view Head() const { return {buffer_.data() + start_, filled_ - start_}; }
    // Moves past bytes already read, at most to the end of the buffer. ExportColumns uses it to
    // step over the byte order mark, which would otherwise become part of the first column's name.
    void Skip(std::size_t bytes) { start_ += std::min(bytes, filled_ - start_); }
    std::size_t LineNumber() const { return lineNumber_; }

    // The next line that is not blank; false at the end of the file.
    bool Next(std::string_view& line) {
        // The view handed out points into buffer_ and holds only until the next call, since fill
        // may move or reallocate the bytes. Without a line end in the unread part, the loop reads
        // more and searches again; at the end of the file the rest counts as a last line. Blank
        // lines are passed over but still counted, so LineNumber agrees with the file.
        for (;;) {
            const char* begin = buffer_.data() + start_;
            const void* found = std::memchr(begin, '\n', filled_ - start_);
            if (!found && !atEnd_) {
                fill();
                continue;
            }
            if (!found && start_ == filled_)
                return false;
            const char* end = found ? static_cast<const char*>(found) : buffer_.data() + filled_;
            start_ = static_cast<std::size_t>(end - buffer_.data()) + (found ? 1 : 0);
            ++lineNumber_;
            // A file with Windows line ends leaves a carriage return before the newline, which
            // would otherwise stick to the last field.
            if (end > begin && end[-1] == '\r')
                --end;
            line = {begin, static_cast<std::size_t>(end - begin)};
            if (line.find_first_not_of(" \t") != std::string_view::npos)
                return true;
        }
    }

private:
    void fill() {
        if (start_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + start_, filled_ - start_);
            filled_ -= start_;
            start_ = 0;
        }
        // After the move above, a full buffer means that a single line fills it all, so it grows
        // from 1 MiB to 2 MiB and so on. Without room the read would ask for 0 bytes, and its
        // answer of 0 would pass for the end of the file.
        if (filled_ == buffer_.size())
            buffer_.resize(buffer_.size() * 2);
        const long got = reader_->Read(buffer_.data() + filled_, buffer_.size() - filled_);
        if (got < 0)
            throw TessalyError("The table this data folder was built from cannot be read (" +
                               path_ + ")");
        if (got == 0)
            atEnd_ = true;
        filled_ += static_cast<std::size_t>(std::max(got, 0L));
    }

    std::string path_;
    std::unique_ptr<FileReader> reader_;
    std::string buffer_;
    std::size_t start_ = 0, filled_ = 0, lineNumber_ = 0;
    bool atEnd_ = false;
};

// The fields of a line, as the builder cuts them.
void cutFields(std::string_view line, char delimiter, std::vector<std::string_view>& fields) {
    fields.clear();
    const char* p = line.data();
    const char* end = p + line.size();
    // With spaces as the delimiter, those at the ends of a line are padding; left in, they could
    // shift the fields against the header.
    if (delimiter == ' ') {
        while (p < end && *p == ' ')
            ++p;
        while (end > p && end[-1] == ' ')
            --end;
    }
    // The field is stored before the test for the end, so even an empty line gives one field. The
    // fields are views into the line and last no longer than it does.
    for (;;) {
        const char* e = FieldEnd(p, end, delimiter);
        fields.emplace_back(p, static_cast<std::size_t>(e - p));
        if (e == end)
            break;
        p = NextField(e, end, delimiter);
    }
}

// A cell holding the delimiter, a quote or a line break is put in quotes with its own quotes
// doubled: a"b becomes "a""b". The delimiter is that of the export, so a cell that needed no
// quotes in the table may need them here.
void appendCell(std::string& out, const std::string& cell, char delimiter) {
    if (cell.find_first_of(std::string{delimiter, '"', '\n', '\r'}) == std::string::npos) {
        out += cell;
        return;
    }
    out += '"';
    for (const char c : cell) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// A number written with a decimal comma, written with a point; anything else as it is.
std::string withDecimalPoint(const std::string& cell, const CellRules& rules) {
    const double value = ReadCell(cell, rules);
    if (KindOf(value) != CellKind::Number)
        return cell;
    char text[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // with a point whatever the locale: "0,50" becomes "0.5". The 32 characters are enough for any
    // double in that form.
    const auto [end, error] = std::to_chars(std::begin(text), std::end(text), value);
    return error == std::errc() ? std::string(text, end) : cell;
}

struct ColumnPlan {
    std::vector<std::size_t> columns; // the table's columns to copy, in the export's order
    std::size_t descriptorsFrom = 0;  // columns from here on hold descriptors
    std::size_t fields = 0;           // the header's fields
};

// Finds the wanted columns by name, so tables of one folder may hold them in different orders. The
// export's order is the first column, the identifiers, the dataset column if there is one, then
// the symbols. A name the header lacks throws, so a plan is never partly filled.
ColumnPlan planColumns(const std::vector<std::string_view>& header, char delimiter,
                       const SourceTables& sources, const std::vector<std::string>& symbols,
                       const std::string& path, std::vector<std::string>& names) {
    std::unordered_map<std::string, std::size_t> at;
    std::vector<std::string> headerNames;
    for (std::size_t c = 0; c < header.size(); ++c) {
        std::string name =
            FieldText(header[c].data(), header[c].data() + header[c].size(), delimiter);
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return ch == '\t' || ch == '\r'; }, ' ');
        // Of two columns with the same name the first counts, since emplace leaves an existing
        // entry alone. It copies the name, which has to happen before the move on the next line
        // empties it.
        at.emplace(name, c);
        headerNames.push_back(std::move(name));
    }
    ColumnPlan plan;
    plan.fields = header.size();
    names.clear();
    const auto take = [&](const std::string& name) {
        const auto found = at.find(name);
        if (found == at.end())
            throw TessalyError("The table has no column \"" + name + "\" (" + path + ")");
        plan.columns.push_back(found->second);
        names.push_back(name);
    };
    // The first column is taken by its place, whatever its name. This also keeps the plan from
    // ever being empty, which ExportColumns relies on when it takes the largest column number.
    plan.columns.push_back(0);
    names.push_back(headerNames.front());
    for (const std::string& name : sources.identifiers)
        take(name);
    if (!sources.datasetColumn.empty())
        take(sources.datasetColumn);
    // Has to be noted before the symbols are added: with two identifiers and a dataset column the
    // descriptors start at 1 + 2 + 1 = 4.
    plan.descriptorsFrom = plan.columns.size();
    for (const std::string& symbol : symbols)
        take(symbol);
    return plan;
}

} // namespace

SourceTables SourceTablesOf(const AboutFile& about, const std::string& aboutPath) {
    if (!about.present)
        throw TessalyError(
            "The data folder has no about.txt to say which table it was built from (" + aboutPath +
            ")");
    SourceTables sources;
    const std::string split = about.Value("split");
    // The tables are numbered from 1 without gaps; the first number with no path ends the search,
    // so a later one would not be seen.
    for (std::size_t n = 1;; ++n) {
        const std::string path = about.Value(TablePathKey(n));
        if (path.empty())
            break;
        sources.tables.push_back(
            {path, split == "files" ? about.Value("dataset " + std::to_string(n)) : ""});
    }
    if (sources.tables.empty()) {
        const bool molecules =
            !about.Value("molecule file").empty() || !about.Value("molecule files").empty();
        throw TessalyError(molecules ? "The data folder was built from molecule files and its "
                                       "descriptor table was not kept; tessaly-build "
                                       "--write-table keeps it (" +
                                           aboutPath + ")"
                                     : "about.txt does not say where the table this data folder "
                                       "was built from is; the folder built again names it (" +
                                           aboutPath + ")");
    }
    sources.identifiers = listedNames(about.Value("identifiers"));
    // The prefix "column " is 7 characters long, so "column Assay" leaves "Assay".
    if (split.rfind("column ", 0) == 0) {
        // The build counts the dataset column among the identifiers; it is copied once.
        sources.datasetColumn = split.substr(7);
        std::erase(sources.identifiers, sources.datasetColumn);
    }
    sources.delimiter = DelimiterNamed(about.Value(kDelimiterKey));
    return sources;
}

void CheckSourceTablesPresent(const SourceTables& sources) {
    for (const SourceTable& table : sources.tables)
        if (!Files().IsFile(table.path))
            throw TessalyError(gone(table.path));
}

void CheckExportTarget(const SourceTables& sources, const std::string& path) {
    for (const SourceTable& table : sources.tables) {
        std::error_code error;
        // Compares the files themselves, not the spelling of their paths, so a link to the table
        // is caught too. An export that does not exist yet sets the error code and gives false
        // instead of throwing, and so counts as no conflict.
        if (std::filesystem::equivalent(table.path, path, error))
            throw TessalyError("The export would replace the table it reads (" + table.path + ")");
    }
}

// Streams the tables one after another into a single text and returns the number of data rows,
// header not counted. A bad row in a later table throws after earlier pieces may have gone to
// write, so after an error what was written is not a whole export.
std::size_t ExportColumns(const SourceTables& sources, const std::vector<std::string>& symbols,
                          char delimiter, const std::function<void(std::string_view)>& write) {
    const bool datasetPerTable = sources.tables.size() > 1;
    std::string out;
    std::size_t rows = 0;
    std::vector<std::string_view> fields;
    std::vector<std::string> names;
    for (std::size_t t = 0; t < sources.tables.size(); ++t) {
        const SourceTable& table = sources.tables[t];
        LineSource lines(table.path);
        const TableFormat format = DetectTableFormat(lines.Head(), sources.delimiter, table.path);
        lines.Skip(format.bomBytes);
        const CellRules rules{format, {}};
        std::string_view line;
        if (!lines.Next(line))
            throw TessalyError("The table has no header row (" + table.path + ")");
        cutFields(line, format.delimiter, fields);
        const ColumnPlan plan =
            planColumns(fields, format.delimiter, sources, symbols, table.path, names);
        // Only the first table gives the header line. Later tables are still planned afresh, since
        // their columns may stand elsewhere.
        if (t == 0) {
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (i > 0)
                    out += delimiter;
                if (datasetPerTable && i == plan.descriptorsFrom)
                    out += std::string("dataset") + delimiter;
                appendCell(out, names[i], delimiter);
            }
            // Without symbols the loop above never reaches descriptorsFrom, so the dataset column
            // is added at the end. The rows below follow the same two cases, which must stay in
            // step to keep header and cells aligned.
            if (datasetPerTable && plan.descriptorsFrom == names.size())
                out += std::string(1, delimiter) + "dataset";
            out += '\n';
        }
        // A row may be shorter than the header as long as it reaches the last copied column: if
        // that is column 5, counted from 0, six fields are enough.
        const std::size_t needed = *std::max_element(plan.columns.begin(), plan.columns.end());
        while (lines.Next(line)) {
            cutFields(line, format.delimiter, fields);
            if (fields.size() <= needed)
                throw TessalyError("Line " + std::to_string(lines.LineNumber()) +
                                   " of the table has " + std::to_string(fields.size()) +
                                   " of the header's " + std::to_string(plan.fields) + " fields (" +
                                   table.path + ")");
            for (std::size_t i = 0; i < plan.columns.size(); ++i) {
                if (i > 0)
                    out += delimiter;
                if (datasetPerTable && i == plan.descriptorsFrom) {
                    appendCell(out, table.dataset, delimiter);
                    out += delimiter;
                }
                const std::string_view field = fields[plan.columns[i]];
                std::string cell =
                    FieldText(field.data(), field.data() + field.size(), format.delimiter);
                // Identifier and dataset cells keep their text, because a comma in a name is no
                // decimal mark.
                if (format.decimalComma && i >= plan.descriptorsFrom)
                    cell = withDecimalPoint(cell, rules);
                appendCell(out, cell, delimiter);
            }
            if (datasetPerTable && plan.descriptorsFrom == plan.columns.size()) {
                out += delimiter;
                appendCell(out, table.dataset, delimiter);
            }
            out += '\n';
            ++rows;
            // Handing over a piece at about 1 MiB keeps the memory used independent of the number
            // of rows.
            if (out.size() >= kPieceBytes) {
                write(out);
                out.clear();
            }
        }
    }
    // Passes on what is left since the last full piece, which may be an empty text.
    write(out);
    return rows;
}

} // namespace tessaly
