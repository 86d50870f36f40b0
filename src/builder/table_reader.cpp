// Reading a descriptor table in bounded chunks, parsed on every thread.
#include "builder/table_reader.h"

#include "builder/parallel.h"
#include "data/errors.h"
#include "data/file_access.h"
#include "data/text_fields.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_map>

namespace tessaly {

namespace {

// Text read at a time: large enough for efficient parsing on every thread, small enough that
// the buffers stay far below the memory of a large table.
constexpr std::size_t kChunkBytes = std::size_t{16} << 20;
constexpr std::size_t kBlockRows = 1024;
constexpr std::size_t kSampleRows = 20;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common short number, [-]digits[.digits][(e|E)[+-]digits], read without from_chars when
// its digits fit 2^53 and its power of ten is at most 22 (exact in a double): one rounding, so
// the result is the correctly rounded value from_chars gives too. On anything else it returns
// nullptr and the caller takes the general path.
// With a decimal comma, a point is left to the general path. point tells whether the number
// had one: 1 a decimal point only, 2 one that may also separate thousands ("1.000").
const char* readSimpleNumber(const char* p, const char* end, bool decimalComma, double& value,
                             int& point) {
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    const char* const first = p;
    std::uint64_t mantissa = 0;
    int digits = 0, scale = 0;
    for (; p < end && isDigit(*p); ++p, ++digits)
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    point = 0;
    if (p < end && *p == '.') {
        if (decimalComma)
            return nullptr;
        const int whole = digits;
        for (++p; p < end && isDigit(*p); ++p, ++digits, --scale)
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        point = whole >= 1 && whole <= 3 && *first != '0' && digits - whole == 3 ? 2 : 1;
    }
    if (digits == 0 || digits > 18)
        return nullptr;
    if (p < end && (*p == 'e' || *p == 'E')) {
        point = point != 0 ? 1 : 0;
        ++p;
        const bool negativeExponent = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        int exponent = 0, exponentDigits = 0;
        for (; p < end && isDigit(*p) && exponentDigits < 4; ++p, ++exponentDigits)
            exponent = exponent * 10 + (*p - '0');
        if (exponentDigits == 0 || exponentDigits == 4)
            return nullptr;
        scale += negativeExponent ? -exponent : exponent;
    }
    if (mantissa > (std::uint64_t{1} << 53) || scale < -22 || scale > 22)
        return nullptr;
    const auto exact = static_cast<double>(mantissa);
    value = scale < 0 ? exact / kPowersOfTen[-scale] : exact * kPowersOfTen[scale];
    if (negative)
        value = -value;
    return p;
}

std::string place(const std::string& fileName, std::size_t line, std::size_t column) {
    return fileName + ", line " + std::to_string(line) + ", column " + std::to_string(column) +
           ": ";
}

std::string fieldsMessage(std::size_t fields, std::size_t header) {
    return "the row has " + std::to_string(fields) + (fields == 1 ? " field" : " fields") +
           " where the header has " + std::to_string(header);
}

// Where runs of spaces separate, spaces at the start and end of a line separate nothing.
void trimSpaceRuns(const char*& begin, const char*& end, char delimiter) {
    if (delimiter != ' ')
        return;
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
}

// The column (from 1) of the first field of the line that opens a double quote and does not
// close it: the field went on past a line break. 0 when there is none.
std::size_t unclosedQuote(const char* p, const char* end, char delimiter) {
    for (std::size_t column = 1;; ++column) {
        const char* q = p;
        while (q < end && static_cast<unsigned char>(*q) <= 32 && *q != delimiter)
            ++q;
        if (q < end && *q == '"') {
            bool closed = false;
            for (++q; q < end && !closed; ++q) {
                if (*q == '"' && q + 1 < end && q[1] == '"')
                    ++q;
                else if (*q == '"')
                    closed = true;
            }
            if (!closed)
                return column;
        }
        const char* e = FieldEnd(p, end, delimiter);
        if (e == end)
            return 0;
        p = NextField(e, end, delimiter);
    }
}

// The fault of a row whose fields do not fit, at column, unless a quote left open (in the
// fields from begin, the first of them column firstColumn) explains it.
std::string rowFault(const std::string& fileName, std::size_t line, const char* begin,
                     const char* end, char delimiter, std::size_t firstColumn, std::size_t column,
                     const std::string& fields) {
    if (const std::size_t quoted = unclosedQuote(begin, end, delimiter))
        return place(fileName, line, firstColumn + quoted - 1) +
               "quoted line break: the field's double quotes are not closed on its line, and "
               "a field cannot go on over lines";
    return place(fileName, line, column) + fields;
}

struct RowError {
    std::size_t line = 0; // 0: no error
    std::string message;
};

} // namespace

TableReader::TableReader(const std::string& path, const TableReadOptions& options)
    : fileName_(path), path_(path), options_(options) {
    open();
    readHeader();
}

TableReader::TableReader(std::string_view text, const std::string& fileName,
                         const TableReadOptions& options)
    : fileName_(fileName), text_(text), options_(options) {
    total_ = text.size();
    readHeader();
}

TableReader::~TableReader() {
    if (file_ != nullptr)
        std::fclose(file_);
}

void TableReader::open() {
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
    // The table is read twice: a FIFO or a device would block or could not be read again.
    if (Files().IsFile(path_) && !Files().IsRegularFile(path_))
        throw TessalyError(path_ + ": the table is not a regular file");
    file_ = std::fopen(path_.c_str(), "rb");
    if (file_ == nullptr || std::fseek(file_, 0, SEEK_END) != 0)
        throw TessalyError(path_ + ": the table cannot be read");
    const long size = std::ftell(file_);
    std::rewind(file_);
    total_ = size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

// Cuts the next complete lines out of the text; false when none are left. Empty lines are
// skipped; LF ends lines (a CR before it is dropped), and CR does in a text without any LF.
bool TableReader::fill(std::vector<Line>& lines) {
    lines.clear();
    const char* text = nullptr;
    std::size_t size = 0;
    if (path_.empty()) {
        if (atEnd_)
            return false;
        text = text_.data();
        size = text_.size();
        atEnd_ = true;
    } else {
        // Keep the unconsumed tail, then read until the buffer holds a complete line.
        buffer_.erase(0, start_);
        filled_ -= start_;
        start_ = 0;
        std::size_t want = kChunkBytes;
        for (;;) {
            if (!atEnd_) {
                buffer_.resize(filled_ + want);
                const std::size_t got = std::fread(buffer_.data() + filled_, 1, want, file_);
                if (got < want && std::ferror(file_))
                    throw TessalyError(path_ + ": the table cannot be read");
                filled_ += got;
                atEnd_ = got < want;
                buffer_.resize(filled_);
            }
            if (atEnd_ || std::memchr(buffer_.data(), endChar_, filled_) ||
                (first_ && std::memchr(buffer_.data(), '\r', filled_)))
                break;
            want *= 2; // a line longer than a chunk
        }
        if (filled_ == 0)
            return false;
        text = buffer_.data();
        size = filled_;
    }
    if (first_) {
        first_ = false;
        rules_.format = DetectTableFormat(std::string_view(text, std::min(size, kChunkBytes)),
                                          options_.delimiter, fileName_);
        if (options_.decimalComma)
            rules_.format.decimalComma = *options_.decimalComma;
        rules_.missing = options_.missing;
        for (std::string& code : rules_.missing)
            for (char& c : code)
                c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        endChar_ = std::memchr(text, '\n', size) ? '\n' : '\r';
        text += rules_.format.bomBytes;
        size -= rules_.format.bomBytes;
        consumed_ += rules_.format.bomBytes;
    }
    // Complete lines only, unless the text ends here.
    std::size_t usable = size;
    if (!path_.empty() && !atEnd_) {
        const char* last = static_cast<const char*>(memrchr(text, endChar_, size));
        usable = last ? static_cast<std::size_t>(last - text) + 1 : 0;
    }
    const char* p = text;
    const char* const end = text + usable;
    while (p < end) {
        const void* found = std::memchr(p, endChar_, static_cast<std::size_t>(end - p));
        const char* lineEnd = found ? static_cast<const char*>(found) : end;
        const char* contentEnd = lineEnd;
        if (contentEnd > p && contentEnd[-1] == '\r')
            --contentEnd;
        const char* q = p;
        while (q < contentEnd && (*q == ' ' || *q == '\t'))
            ++q;
        if (q < contentEnd)
            lines.push_back({p, contentEnd, nextLine_});
        ++nextLine_;
        p = found ? lineEnd + 1 : end;
    }
    consumed_ += usable;
    if (!path_.empty())
        start_ = static_cast<std::size_t>(end - buffer_.data());
    return !lines.empty() || (!path_.empty() && !atEnd_);
}

void TableReader::readHeader() {
    std::vector<Line> lines;
    while (lines.empty()) {
        if (!fill(lines))
            throw TessalyError(fileName_ + ", line 1: the table has no header row");
    }
    const Line header = lines.front();
    headerLine_ = header.number;
    const char delimiter = rules_.format.delimiter;
    std::unordered_map<std::string, std::size_t> seen;
    const char* end = header.end;
    const char* p = header.begin;
    trimSpaceRuns(p, end, delimiter);
    for (std::size_t column = 1;; ++column) {
        const char* e = FieldEnd(p, end, delimiter);
        std::string name = FieldText(p, e, delimiter);
        for (char& c : name)
            if (c == '\t' || c == '\r' || c == '\n')
                c = ' ';
        if (column == 1) {
            moleculeColumn_ = std::move(name);
        } else if (e == end && p == e && column > 2) {
            break; // one separator at the very end of the header gives no extra field
        } else {
            if (name.empty())
                throw TessalyError(place(fileName_, header.number, column) +
                                   "the descriptor symbol is empty");
            const auto [at, inserted] = seen.emplace(name, column);
            if (!inserted)
                throw TessalyError(place(fileName_, header.number, column) +
                                   "the descriptor symbol \"" + name +
                                   "\" is already used in column " + std::to_string(at->second));
            symbols_.push_back(std::move(name));
        }
        if (e == end)
            break;
        p = NextField(e, end, delimiter);
    }
    lastLine_ = header.number;
    for (std::size_t i = 1; i < lines.size() && i <= kSampleRows; ++i)
        firstMolecules_.push_back(FieldText(
            lines[i].begin, FieldEnd(lines[i].begin, lines[i].end, delimiter), delimiter));
    pending_.assign(lines.begin() + 1, lines.end());
}

void TableReader::Rewind() {
    if (path_.empty()) {
        atEnd_ = false;
    } else {
        open();
        atEnd_ = false;
        buffer_.clear();
        start_ = filled_ = 0;
    }
    first_ = true;
    consumed_ = 0;
    nextLine_ = 1;
    rowsRead_ = 0;
    symbols_.clear();
    firstMolecules_.clear();
    readHeader();
}

void TableReader::RewindWithDecimalComma(bool comma) {
    options_.decimalComma = comma;
    Rewind();
}

double TableReader::Fraction() const {
    return total_ == 0
               ? 1.0
               : std::min(1.0, static_cast<double>(consumed_) / static_cast<double>(total_));
}

// What the rows of one block found besides their values, merged in block order afterwards.
struct TableReader::BlockTally {
    RowError error;
    NumberMarks marks;
    std::vector<OddCell> odd; // the first text and infinite cell per column of the block
    std::vector<char> noted;  // per column: a text seen, an infinite value seen
};

bool TableReader::Next(TableChunk& chunk) {
    std::vector<Line> lines;
    if (!pending_.empty()) {
        lines.swap(pending_);
    } else {
        while (lines.empty())
            if (!fill(lines))
                return false;
    }
    const std::size_t columns = symbols_.size();
    chunk.firstRow = rowsRead_;
    chunk.rows = lines.size();
    chunk.values.resize(std::max<std::size_t>(chunk.rows * columns, 1));
    chunk.odd.clear();
    chunk.texts.assign(options_.textColumn < columns ? chunk.rows : 0, std::string());
    chunk.names.assign(options_.moleculeNames ? chunk.rows : 0, std::string());
    chunk.marks = {};
    rowsRead_ += lines.size();
    lastLine_ = lines.back().number;

    const std::size_t blocks = (lines.size() + kBlockRows - 1) / kBlockRows;
    std::vector<BlockTally> tallies(blocks);
    ParallelFor(blocks, [&](std::size_t block) {
        BlockTally& tally = tallies[block];
        tally.noted.assign(columns * 2, 0);
        const std::size_t first = block * kBlockRows;
        const std::size_t last = std::min(lines.size(), first + kBlockRows);
        for (std::size_t r = first; r < last && tally.error.line == 0; ++r)
            parseRow(lines[r], chunk.values.data() + r * columns,
                     chunk.texts.empty() ? nullptr : &chunk.texts[r],
                     chunk.names.empty() ? nullptr : &chunk.names[r], tally);
    });
    mergeTallies(tallies, chunk);
    return true;
}

// Reads one row's fields into out; the first fault ends the block's work.
void TableReader::parseRow(const Line& line, double* out, std::string* text, std::string* name,
                           BlockTally& tally) const {
    const std::size_t columns = symbols_.size();
    const char delimiter = rules_.format.delimiter;
    // Codes such as -999 look like numbers: every cell then takes the general path.
    const bool fast = rules_.missing.empty();
    const bool decimalComma = rules_.format.decimalComma;
    const char* end = line.end;
    const char* p = line.begin;
    trimSpaceRuns(p, end, delimiter);
    const char* molecule = p;
    p = FieldEnd(p, end, delimiter); // the molecule field
    if (name)
        *name = FieldText(molecule, p, delimiter);
    for (std::size_t j = 0; j < columns; ++j) {
        if (p == end) {
            tally.error = {line.number,
                           rowFault(fileName_, line.number, line.begin, line.end, delimiter, 1,
                                    j + 2, fieldsMessage(j + 1, columns + 1))};
            return;
        }
        const char* begin = NextField(p, end, delimiter);
        if (text && j == options_.textColumn)
            *text = FieldText(begin, FieldEnd(begin, end, delimiter), delimiter);
        // Fast path: a bare number running up to the next separator.
        if (fast && begin < end && (isDigit(*begin) || *begin == '-' || *begin == '.')) {
            int point = 0;
            const char* stop = readSimpleNumber(begin, end, decimalComma, out[j], point);
            if (stop && (stop == end || *stop == delimiter)) {
                tally.marks.point += point == 1 ? 1 : 0;
                tally.marks.eitherPoint += point == 2 ? 1 : 0;
                p = stop;
                continue;
            }
        }
        p = FieldEnd(begin, end, delimiter);
        if (p == end && unclosedQuote(begin, p, delimiter)) {
            tally.error = {line.number,
                           rowFault(fileName_, line.number, begin, p, delimiter, j + 2, j + 2, "")};
            return;
        }
        const std::string field = FieldText(begin, p, delimiter);
        NoteMarks(field, tally.marks);
        out[j] = ReadCell(field, rules_);
        const CellKind kind = KindOf(out[j]);
        if (kind == CellKind::Text || kind == CellKind::Infinite) {
            char& seen = tally.noted[j * 2 + (kind == CellKind::Text ? 0 : 1)];
            if (!seen)
                tally.odd.push_back({j, line.number, kind, ShortenedField(field)});
            seen = 1;
        }
    }
    // One separator at the very end of a row gives no extra field.
    if (p != end && p + 1 != end) {
        std::size_t fields = columns + 1;
        for (; p != end; p = FieldEnd(NextField(p, end, delimiter), end, delimiter))
            ++fields;
        tally.error = {line.number,
                       rowFault(fileName_, line.number, line.begin, line.end, delimiter, 1,
                                columns + 2, fieldsMessage(fields, columns + 1))};
    }
}

// The earliest fault is thrown; marks add up, and each column keeps its earliest odd cells.
void TableReader::mergeTallies(const std::vector<BlockTally>& tallies, TableChunk& chunk) const {
    for (const BlockTally& tally : tallies)
        if (tally.error.line != 0)
            throw TessalyError(tally.error.message);
    std::vector<char> noted(symbols_.size() * 2, 0);
    for (const BlockTally& tally : tallies) {
        chunk.marks.Add(tally.marks);
        for (const OddCell& cell : tally.odd) {
            char& seen = noted[cell.column * 2 + (cell.kind == CellKind::Text ? 0 : 1)];
            if (!seen)
                chunk.odd.push_back(cell);
            seen = 1;
        }
    }
}

} // namespace tessaly
