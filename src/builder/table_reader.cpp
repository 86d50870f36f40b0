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
// Text parsed by one task: small enough that a piece of wide rows still makes many tasks, so that
// threads share it evenly.
constexpr std::size_t kBlockBytes = std::size_t{256} << 10;
constexpr std::size_t kSampleRows = 20;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common short number, [-]digits[.digits][(e|E)[+-]digits], read without from_chars when
// its digits fit 2^53 and its power of ten is at most 22 (exact in a double): one rounding, so
// the result is the correctly rounded value from_chars gives too. That result is value /
// divisor: the caller divides. On anything else it returns nullptr and the caller takes the
// general path.
// With a decimal comma, a point is left to the general path. point tells whether the number
// had one: 1 a decimal point only, 2 one that may also separate thousands ("1.000").
const char* readSimpleNumber(const char* p, const char* end, bool decimalComma, double& value,
                             double& divisor, int& point) {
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
    // Division is symmetric in the sign, so the sign may come first.
    const double exact = negative ? -static_cast<double>(mantissa) : static_cast<double>(mantissa);
    value = scale < 0 ? exact : exact * kPowersOfTen[scale];
    divisor = scale < 0 ? kPowersOfTen[-scale] : 1.0;
    return p;
}

// Reads the row's bare numbers from column j on, up to column last or the first cell that is not
// one; returns the column it stopped at, with p on the separator before that column's cell.
std::size_t readNumberRun(const char*& p, const char* end, char delimiter, bool decimalComma,
                          std::size_t j, std::size_t last, double* out, double* divisors,
                          NumberMarks& marks) {
    std::size_t points = 0, eitherPoints = 0;
    const char* q = p;
    for (; j < last && q != end; ++j) {
        const char* begin = NextField(q, end, delimiter);
        if (begin == end || !(isDigit(*begin) || *begin == '-' || *begin == '.'))
            break;
        int point = 0;
        const char* stop = readSimpleNumber(begin, end, decimalComma, out[j], divisors[j], point);
        if (!stop || (stop != end && *stop != delimiter))
            break;
        points += point == 1 ? 1 : 0;
        eitherPoints += point == 2 ? 1 : 0;
        q = stop;
    }
    p = q;
    marks.point += points;
    marks.eitherPoint += eitherPoints;
    return j;
}

// Whether a cell starting with c can only be text (as a SMILES or a name): a letter that starts
// no number, no missing value (NaN, NA, None, null), no true or false and no infinity.
bool startsOnlyText(char c) {
    const char lower = static_cast<char>(c | 0x20);
    return lower >= 'a' && lower <= 'z' && lower != 'n' && lower != 't' && lower != 'f' &&
           lower != 'i';
}

struct RowError {
    std::size_t line = 0; // 0: no error
    std::string message;
};

// Two divisions at a time, where the processor has vectors of two doubles.
using TwoDoubles = double __attribute__((vector_size(16)));

void divideAll(double* values, const double* divisors, std::size_t count) {
    std::size_t j = 0;
    for (; j + 2 <= count; j += 2) {
        TwoDoubles value, divisor;
        std::memcpy(&value, values + j, sizeof value);
        std::memcpy(&divisor, divisors + j, sizeof divisor);
        const TwoDoubles quotient = value / divisor;
        value = divisor != 1.0 ? quotient : value;
        std::memcpy(values + j, &value, sizeof value);
    }
    for (; j < count; ++j)
        values[j] = divisors[j] != 1.0 ? values[j] / divisors[j] : values[j];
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
    waitForReadAhead();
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

void TableReader::waitForReadAhead() {
    if (!ahead_.valid())
        return;
    try {
        ahead_.get();
    } catch (...) {
        // Nobody asks for these lines any more.
    }
}

// Keeps room for size bytes.
void TableReader::Buffer::Reserve(std::size_t size) {
    if (size <= capacity)
        return;
    // Room for the incomplete line a piece starts with, so that buffers are allocated once.
    const std::size_t grown = size + size / 4;
    auto bigger = std::make_unique_for_overwrite<char[]>(grown);
    if (used > 0)
        std::memcpy(bigger.get(), bytes.get(), used);
    bytes = std::move(bigger);
    capacity = grown;
}

// Reads the text that follows tail (the unconsumed end of the last piece, copied first) into
// buffer, up to at least one complete line, and cuts it into lines. Empty lines are skipped;
// LF ends lines (a CR before it is dropped), and CR does in a text without any LF. Runs on its
// own thread while the piece before is parsed: it alone moves through the file.
TableReader::Piece TableReader::load(Buffer& buffer, const char* tail, std::size_t tailSize) {
    Piece piece;
    const char* text = nullptr;
    std::size_t size = 0;
    if (path_.empty()) {
        text = text_.data();
        size = text_.size();
    } else {
        // The tail is the other buffer's, or this one's when a piece held only empty lines.
        if (tail >= buffer.bytes.get() && tail < buffer.bytes.get() + buffer.capacity) {
            std::memmove(buffer.bytes.get(), tail, tailSize);
        } else {
            buffer.used = 0;
            buffer.Reserve(tailSize + kChunkBytes);
            if (tailSize > 0)
                std::memcpy(buffer.bytes.get(), tail, tailSize);
        }
        buffer.used = tailSize;
        // Read until the buffer holds a complete line.
        std::size_t want = kChunkBytes;
        for (;;) {
            buffer.Reserve(buffer.used + want);
            const std::size_t got = std::fread(buffer.bytes.get() + buffer.used, 1, want, file_);
            if (got < want && std::ferror(file_))
                throw TessalyError(path_ + ": the table cannot be read");
            const char* const fresh = buffer.bytes.get() + buffer.used;
            buffer.used += got;
            piece.more = got == want;
            if (!piece.more || std::memchr(fresh, endChar_, got) ||
                (first_ && std::memchr(fresh, '\r', got)))
                break;
            want *= 2; // a line longer than a piece
        }
        text = buffer.bytes.get();
        size = buffer.used;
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
        piece.consumed += rules_.format.bomBytes;
    }
    // Complete lines only, unless the text ends here.
    std::size_t usable = size;
    if (piece.more) {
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
            piece.lines.push_back({p, contentEnd, nextLine_});
        ++nextLine_;
        p = found ? lineEnd + 1 : end;
    }
    piece.consumed += usable;
    piece.tail = end;
    piece.tailSize = size - usable;
    return piece;
}

// The next piece's lines, its read started ahead at once: empty when the text has no more.
std::vector<TableReader::Line> TableReader::fill() {
    while (ahead_.valid()) {
        Piece piece = ahead_.get();
        current_ ^= 1;
        consumed_ += piece.consumed;
        if (piece.more)
            readAhead(piece);
        if (!piece.lines.empty())
            return std::move(piece.lines);
    }
    return {};
}

void TableReader::readAhead(const Piece& last) {
    Buffer& next = buffers_[current_ ^ 1];
    ahead_ =
        std::async(std::launch::async, [this, &next, tail = last.tail, tailSize = last.tailSize] {
            return load(next, tail, tailSize);
        });
}

void TableReader::readHeader() {
    current_ = 0;
    Piece piece = load(buffers_[0], nullptr, 0);
    consumed_ += piece.consumed;
    while (piece.lines.empty()) {
        if (!piece.more)
            throw TessalyError(fileName_ + ", line 1: the table has no header row");
        // Only empty lines so far: their bytes are consumed, so the buffer is reused.
        piece = load(buffers_[0], piece.tail, piece.tailSize);
        consumed_ += piece.consumed;
    }
    if (piece.more)
        readAhead(piece);
    const std::vector<Line>& lines = piece.lines;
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
    waitForReadAhead();
    if (!path_.empty())
        open();
    first_ = true;
    consumed_ = 0;
    nextLine_ = 1;
    rowsRead_ = 0;
    symbols_.clear();
    firstMolecules_.clear();
    pending_.clear();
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
    std::vector<OddCell> odd;     // the first text and infinite cell per column of the block
    std::vector<char> noted;      // per column: a text seen, an infinite value seen
    std::vector<double> divisors; // per column of the row being read: what its number awaits
};

bool TableReader::Next(TableChunk& chunk) {
    std::vector<Line> lines;
    if (!pending_.empty()) {
        lines.swap(pending_);
    } else {
        lines = fill();
        if (lines.empty())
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

    const auto textBytes = static_cast<std::size_t>(lines.back().end - lines.front().begin);
    const std::size_t blockRows = std::clamp<std::size_t>(
        kBlockBytes * lines.size() / std::max<std::size_t>(textBytes, 1), 16, 4096);
    const std::size_t blocks = (lines.size() + blockRows - 1) / blockRows;
    std::vector<BlockTally> tallies(blocks);
    ParallelFor(blocks, [&](std::size_t block) {
        BlockTally& tally = tallies[block];
        tally.noted.assign(columns * 2, 0);
        tally.divisors.resize(columns);
        const std::size_t first = block * blockRows;
        const std::size_t last = std::min(lines.size(), first + blockRows);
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
    double* divisors = tally.divisors.data();
    trimSpaceRuns(p, end, delimiter);
    const char* molecule = p;
    p = FieldEnd(p, end, delimiter); // the molecule field
    if (name)
        *name = FieldText(molecule, p, delimiter);
    // Runs of bare numbers stop before the column kept as text.
    const std::size_t textAt = text ? options_.textColumn : columns;
    for (std::size_t j = 0; j < columns; ++j) {
        const std::size_t runEnd = textAt > j ? std::min(textAt, columns) : columns;
        if (fast && j != textAt) {
            const std::size_t next = readNumberRun(p, end, delimiter, decimalComma, j, runEnd, out,
                                                   divisors, tally.marks);
            if (next == columns)
                break;
            j = next;
        }
        if (p == end) {
            tally.error = {line.number,
                           rowFault(fileName_, line.number, line.begin, line.end, delimiter, 1,
                                    j + 2, fieldsMessage(j + 1, columns + 1))};
            return;
        }
        const char* begin = NextField(p, end, delimiter);
        if (text && j == options_.textColumn)
            *text = FieldText(begin, FieldEnd(begin, end, delimiter), delimiter);
        p = FieldEnd(begin, end, delimiter);
        if (p == end && unclosedQuote(begin, p, delimiter)) {
            tally.error = {line.number,
                           rowFault(fileName_, line.number, begin, p, delimiter, j + 2, j + 2, "")};
            return;
        }
        divisors[j] = 1.0;
        if (fast && begin < p && startsOnlyText(*begin)) {
            out[j] = kTextCell;
            if (!tally.noted[j * 2])
                tally.odd.push_back({j, line.number, CellKind::Text,
                                     ShortenedField(FieldText(begin, p, delimiter))});
            tally.noted[j * 2] = 1;
            continue;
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
    // The divisions of the row's numbers, left out of the reading of each so that they run side by
    // side; a value not divided keeps its bits.
    divideAll(out, divisors, columns);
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
