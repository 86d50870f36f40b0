#include "builder/descriptor_table.h"

#include "builder/parallel.h"
#include "data/errors.h"
#include "data/file_access.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_map>

namespace tessaly {

namespace {

struct Line {
    const char* begin;
    const char* end;
    std::size_t number; // counted from 1
};

struct RowError {
    std::size_t line = 0; // 0: no error
    std::string message;
};

constexpr std::size_t kBlockRows = 1024;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c, char delimiter) {
    return static_cast<unsigned char>(c) <= 32 && c != delimiter;
}

// Cuts text into non-empty lines. LF ends lines (a CR before it is dropped); a text without
// any LF ends them at CR.
std::vector<Line> cutLines(std::string_view text) {
    std::vector<Line> lines;
    const char* p = text.data();
    const char* const end = p + text.size();
    const char endChar = std::memchr(p, '\n', text.size()) ? '\n' : '\r';
    for (std::size_t number = 1; p < end; ++number) {
        const void* found = std::memchr(p, endChar, static_cast<std::size_t>(end - p));
        const char* lineEnd = found ? static_cast<const char*>(found) : end;
        const char* contentEnd = lineEnd;
        if (contentEnd > p && contentEnd[-1] == '\r')
            --contentEnd;
        const char* q = p;
        while (q < contentEnd && (*q == ' ' || *q == '\t'))
            ++q;
        if (q < contentEnd)
            lines.push_back({p, contentEnd, number});
        p = found ? lineEnd + 1 : end;
    }
    return lines;
}

// The end of the field starting at p: the next delimiter outside double quotes, or end.
const char* fieldEnd(const char* p, const char* end, char delimiter) {
    const char* q = p;
    while (q < end && isBlank(*q, delimiter))
        ++q;
    if (q < end && *q == '"') {
        for (++q; q < end; ++q) {
            if (*q == '"') {
                if (q + 1 < end && q[1] == '"')
                    ++q;
                else
                    break;
            }
        }
    }
    const void* found =
        q < end ? std::memchr(q, delimiter, static_cast<std::size_t>(end - q)) : nullptr;
    return found ? static_cast<const char*>(found) : end;
}

// A field's text: blanks around it trimmed, surrounding double quotes removed ("" is one ").
std::string fieldText(const char* begin, const char* end, char delimiter) {
    while (begin < end && isBlank(*begin, delimiter))
        ++begin;
    while (end > begin && isBlank(end[-1], delimiter))
        --end;
    if (end - begin >= 2 && *begin == '"' && end[-1] == '"') {
        std::string text;
        for (const char* p = begin + 1; p < end - 1; ++p) {
            text += *p;
            if (*p == '"' && p + 1 < end - 1 && p[1] == '"')
                ++p;
        }
        return text;
    }
    return std::string(begin, end);
}

bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower[i])
            return false;
    }
    return true;
}

bool isMissing(std::string_view text) {
    return text.empty() || equalsIgnoringCase(text, "nan") || equalsIgnoringCase(text, "na");
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common short number, [-]digits[.digits][(e|E)[+-]digits], read without from_chars when
// its digits fit 2^53 and its power of ten is at most 22 (exact in a double): one rounding, so
// the result is the correctly rounded value from_chars gives too. On anything else it returns
// nullptr and the caller takes the general path.
const char* readSimpleNumber(const char* p, const char* end, double& value) {
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    std::uint64_t mantissa = 0;
    int digits = 0, scale = 0;
    for (; p < end && isDigit(*p); ++p, ++digits)
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    if (p < end && *p == '.') {
        for (++p; p < end && isDigit(*p); ++p, ++digits, --scale)
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (digits == 0 || digits > 18)
        return nullptr;
    if (p < end && (*p == 'e' || *p == 'E')) {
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

// Reads one value field [begin, end): a number by the grammar [+-]digits[.digits][(e|E)[+-]digits]
// or a missing value. False when the field is neither.
bool readValue(const char* begin, const char* end, char delimiter, double& value) {
    while (begin < end && isBlank(*begin, delimiter))
        ++begin;
    while (end > begin && isBlank(end[-1], delimiter))
        --end;
    const char* p = begin;
    if (p < end && *p == '+')
        ++p;
    if (p < end && (isDigit(*p) || *p == '.' || (*p == '-' && p == begin))) {
        const auto result = std::from_chars(p, end, value);
        // from_chars also takes "-inf" and "-nan"; the digit test after the sign rules them out.
        const char* digit = *p == '-' ? p + 1 : p;
        if (result.ec == std::errc() && result.ptr == end && digit < end &&
            (isDigit(*digit) || *digit == '.'))
            return true;
        if (result.ec == std::errc::result_out_of_range && result.ptr == end && digit < end &&
            (isDigit(*digit) || *digit == '.')) {
            // Too small values round to zero; too large ones are no number a double holds.
            value = std::strtod(std::string(p, end).c_str(), nullptr);
            return std::isfinite(value);
        }
    }
    if (end - begin >= 2 && *begin == '"' && end[-1] == '"')
        return readValue(begin + 1, end - 1, delimiter, value);
    if (isMissing(std::string_view(begin, static_cast<std::size_t>(end - begin)))) {
        value = DescriptorTable::kMissing;
        return true;
    }
    return false;
}

std::string place(const std::string& fileName, std::size_t line, std::size_t column) {
    return fileName + ", line " + std::to_string(line) + ", column " + std::to_string(column) +
           ": ";
}

std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Parses one data row into out (columns values). Returns an error with line 0 when it is fine.
RowError parseRow(const Line& line, std::size_t columns, char delimiter,
                  const std::string& fileName, double* out) {
    const char* p = fieldEnd(line.begin, line.end, delimiter); // the molecule field
    for (std::size_t j = 0; j < columns; ++j) {
        if (p == line.end)
            return {line.number, place(fileName, line.number, j + 2) + "the row has " +
                                     plural(j + 1, "field", "fields") + " where the header has " +
                                     std::to_string(columns + 1)};
        const char* begin = p + 1;
        // Fast path: a bare number running up to the next separator.
        if (begin < line.end && (isDigit(*begin) || *begin == '-' || *begin == '.')) {
            const char* stop = readSimpleNumber(begin, line.end, out[j]);
            if (stop && (stop == line.end || *stop == delimiter)) {
                p = stop;
                continue;
            }
            const auto result = std::from_chars(begin, line.end, out[j]);
            const char* digit = *begin == '-' ? begin + 1 : begin;
            if (result.ec == std::errc() && (result.ptr == line.end || *result.ptr == delimiter) &&
                digit < line.end && (isDigit(*digit) || *digit == '.')) {
                p = result.ptr;
                continue;
            }
        }
        p = fieldEnd(begin, line.end, delimiter);
        if (!readValue(begin, p, delimiter, out[j])) {
            const std::string text = fieldText(begin, p, delimiter);
            return {line.number,
                    place(fileName, line.number, j + 2) + "\"" + text + "\" is not a number"};
        }
    }
    // One separator at the very end of a row gives no extra field.
    if (p != line.end && p + 1 != line.end) {
        std::size_t fields = columns + 1;
        for (; p != line.end; p = fieldEnd(p + 1, line.end, delimiter))
            ++fields;
        return {line.number, place(fileName, line.number, columns + 2) + "the row has " +
                                 std::to_string(fields) + " fields where the header has " +
                                 std::to_string(columns + 1)};
    }
    return {};
}

} // namespace

DescriptorTable ParseDescriptorTable(std::string_view text, const std::string& fileName,
                                     const Progress& progress) {
    const std::vector<Line> lines = cutLines(text);
    if (lines.empty())
        throw TessalyError(fileName + ", line 1: the table has no header row");

    // The header decides the separator.
    const Line& header = lines.front();
    const char delimiter =
        std::memchr(header.begin, '\t', static_cast<std::size_t>(header.end - header.begin)) ? '\t'
                                                                                             : ',';
    DescriptorTable table;
    std::unordered_map<std::string, std::size_t> seen;
    std::size_t column = 1;
    for (const char* p = header.begin;; ++column) {
        const char* e = fieldEnd(p, header.end, delimiter);
        std::string name = fieldText(p, e, delimiter);
        for (char& c : name)
            if (c == '\t' || c == '\r' || c == '\n')
                c = ' ';
        if (column == 1) {
            table.moleculeColumn = std::move(name);
        } else if (e == header.end && p == e && column > 2) {
            break; // one separator at the very end of the header gives no extra field
        } else {
            if (name.empty())
                throw TessalyError(place(fileName, header.number, column) +
                                   "the descriptor symbol is empty");
            const auto [at, inserted] = seen.emplace(name, column);
            if (!inserted)
                throw TessalyError(place(fileName, header.number, column) +
                                   "the descriptor symbol \"" + name +
                                   "\" is already used in column " + std::to_string(at->second));
            table.symbols.push_back(std::move(name));
        }
        if (e == header.end)
            break;
        p = e + 1;
    }

    const std::size_t columns = table.symbols.size();
    table.rows = lines.size() - 1;
    table.lastLine = lines.back().number;
    table.values.resize(table.rows * columns);
    if (progress)
        progress("reading " + plural(table.rows, "row", "rows") + " of " +
                 plural(columns, "descriptor", "descriptors"));

    const std::size_t blocks = (table.rows + kBlockRows - 1) / kBlockRows;
    std::vector<RowError> errors(blocks);
    std::atomic<std::size_t> rowsDone{0};
    const std::thread::id caller = std::this_thread::get_id();
    const std::size_t reportStep = std::max<std::size_t>(10000, table.rows / 10);
    std::size_t nextReport = reportStep;
    ParallelFor(blocks, [&](std::size_t block) {
        const std::size_t first = block * kBlockRows;
        const std::size_t last = std::min(table.rows, first + kBlockRows);
        for (std::size_t r = first; r < last; ++r) {
            RowError error = parseRow(lines[r + 1], columns, delimiter, fileName,
                                      table.values.data() + r * columns);
            if (error.line != 0) {
                errors[block] = std::move(error);
                break;
            }
        }
        const std::size_t done = rowsDone.fetch_add(last - first) + (last - first);
        if (progress && std::this_thread::get_id() == caller && done >= nextReport &&
            done < table.rows) {
            progress("read " + std::to_string(done) + " of " + std::to_string(table.rows) +
                     " rows");
            nextReport = done + reportStep;
        }
    });
    for (const RowError& error : errors)
        if (error.line != 0)
            throw TessalyError(error.message);
    if (progress)
        progress("read " + plural(table.rows, "row", "rows"));
    return table;
}

DescriptorTable ReadDescriptorTable(const std::string& path, const Progress& progress) {
    // A regular file is mapped rather than copied: a table of some hundred megabytes is then
    // parsed straight from the page cache.
    FileText text;
    if (!Files().Map(path, text))
        throw TessalyError(path + ": the table cannot be read");
    return ParseDescriptorTable(text.View(), path, progress);
}

} // namespace tessaly
