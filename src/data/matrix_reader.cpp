#include "data/matrix_reader.h"

#include "data/descriptor_list.h"
#include "data/errors.h"
#include "data/numbers.h"
#include "data/text_fields.h"
#include "data/text_lines.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}
bool isFieldEnd(char c) {
    return c == '\t' || isLineEnd(c);
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Powers of ten as the number rule builds them; all are exact in extended precision.
constexpr long double kPowersOfTen[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                        1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                        1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};
// Up to 19 digits fit a 64-bit integer, so they are accumulated exactly, as the rule does.
constexpr int kMaxFastDigits = 19;

// Correlations are mostly written as 0.dddd: the values of every fraction of up to four digits
// after "0." are worked out once, by the same steps, and looked up.
constexpr int kTableDigits = 4;

struct FractionTable {
    std::vector<float> values[kTableDigits + 1];
    FractionTable() {
        std::uint64_t count = 1;
        for (int digits = 1; digits <= kTableDigits; ++digits) {
            count *= 10;
            values[digits].resize(count);
            for (std::uint64_t fraction = 0; fraction < count; ++fraction)
                values[digits][fraction] = static_cast<float>(
                    0.0L + static_cast<long double>(fraction) / kPowersOfTen[digits]);
        }
    }
};

const FractionTable& fractionTable() {
    static const FractionTable table;
    return table;
}

std::string fieldPlace(std::size_t lineNumber, std::int32_t column) {
    return "Line " + std::to_string(lineNumber) + ", field " + std::to_string(column + 1) + ": ";
}

// The field by the number rule itself, with the line and field in its failure.
float readRuleField(std::string_view field, std::size_t lineNumber, std::int32_t column) {
    long double value = 0.0L;
    if (!TryReadNumber(field, value))
        throw MatrixValueError(fieldPlace(lineNumber, column) + InvalidFloatText(field));
    float stored = 0.0f;
    if (!FitsSingle(value, stored))
        throw MatrixValueError(fieldPlace(lineNumber, column) + QuoteField(field) +
                               " is too large");
    return stored;
}

// Converts the field starting at p into out and returns where the field ends (at a tab, a line
// end or the end of the text). Plain fields ("-0.1234") take the short road below, which does
// the same extended-precision steps as ReadNumber; everything else goes through the rule itself.
const char* readField(const char* p, const char* end, char separator, const FractionTable& table,
                      std::size_t lineNumber, std::int32_t column, float& out) {
    const char* const start = p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // The usual field, "0.dddd" after its sign, is recognised in one go.
    if (end - p >= 6 && p[0] == '0' && (p[1] == '.' || p[1] == separator) && isDigit(p[2]) &&
        isDigit(p[3]) && isDigit(p[4]) && isDigit(p[5]) && (end - p == 6 || isFieldEnd(p[6]))) {
        const auto fraction = static_cast<std::size_t>((p[2] - '0') * 1000 + (p[3] - '0') * 100 +
                                                       (p[4] - '0') * 10 + (p[5] - '0'));
        const float magnitude = table.values[kTableDigits][fraction];
        out = negative ? -magnitude : magnitude;
        return p + 6;
    }
    std::uint64_t whole = 0;
    int wholeDigits = 0;
    for (; p < end && isDigit(*p) && wholeDigits < kMaxFastDigits; ++p, ++wholeDigits)
        whole = whole * 10 + static_cast<std::uint64_t>(*p - '0');
    std::uint64_t fraction = 0;
    int fractionDigits = 0;
    if (p < end && (*p == '.' || *p == separator)) {
        ++p;
        for (; p < end && isDigit(*p) && fractionDigits < kMaxFastDigits; ++p, ++fractionDigits)
            fraction = fraction * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (wholeDigits + fractionDigits > 0 && (p == end || isFieldEnd(*p))) {
        // Rounding to nearest is symmetric, so the sign can be applied after the rounding.
        if (whole == 0 && fractionDigits > 0 && fractionDigits <= kTableDigits) {
            const float magnitude = table.values[fractionDigits][fraction];
            out = negative ? -magnitude : magnitude;
            return p;
        }
        long double value = static_cast<long double>(whole);
        if (fractionDigits > 0)
            value += static_cast<long double>(fraction) / kPowersOfTen[fractionDigits];
        // Below 1e19 in magnitude: never too large for a 32-bit float.
        out = static_cast<float>(negative ? -value : value);
        return p;
    }
    while (p < end && !isFieldEnd(*p))
        ++p;
    out = readRuleField(std::string_view(start, static_cast<std::size_t>(p - start)), lineNumber,
                        column);
    return p;
}

// Reads one line into out[0..count) and moves position past the line's end.
void readRow(std::string_view text, std::size_t& position, std::int32_t count,
             std::size_t lineNumber, float* out) {
    const char separator = DecimalSeparator();
    const FractionTable& table = fractionTable();
    const char* const end = text.data() + text.size();
    const char* p = text.data() + position;
    for (std::int32_t column = 0; column < count; ++column) {
        // A field exists only where the line goes on: a tab at the very end of a line, like
        // Split, gives no further field.
        if (p == end || isLineEnd(*p))
            throw MatrixShapeError("Line " + std::to_string(lineNumber) + " holds " +
                                   FieldCount(static_cast<std::size_t>(column)) + ", " +
                                   std::to_string(count) + " expected");
        p = readField(p, end, separator, table, lineNumber, column, out[column]);
        if (p < end && *p == '\t')
            ++p;
    }
    // Further fields are not used.
    while (p < end && !isLineEnd(*p)) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* lineFeed = lf ? static_cast<const char*>(lf) : end;
        const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(lineFeed - p));
        p = cr ? static_cast<const char*>(cr) : lineFeed;
    }
    const std::size_t at = static_cast<std::size_t>(p - text.data());
    position = at < text.size() ? SkipLineEnd(text, at) : at;
}

std::string lineCountMessage(std::size_t lines, std::int32_t count) {
    return "The file holds " + std::to_string(lines) + (lines == 1 ? " line, " : " lines, ") +
           std::to_string(count) + " expected";
}

} // namespace

namespace {

// Reads the lines from position up to end as rows row, row + 1, ...; row ends as the number of
// the next row, or of the failing one. Throws like ReadMatrix; more lines than count is a shape
// fault. False when afterRow stopped the reading.
bool readRows(std::string_view text, std::size_t position, std::int32_t& row, std::int32_t count,
              CorrelationMatrix& matrix, std::size_t end,
              const std::function<bool()>& afterRow = nullptr) {
    while (position < end) {
        if (row == count) {
            LineCursor rest(text.substr(position));
            throw MatrixShapeError(
                lineCountMessage(static_cast<std::size_t>(count) + rest.CountRemaining(), count));
        }
        readRow(text, position, count, static_cast<std::size_t>(row) + 1,
                matrix.Row(static_cast<std::size_t>(row)));
        ++row;
        if (afterRow && !afterRow())
            return false;
    }
    return true;
}

// Large matrices read without a per-row callback are cut in two at a line end and read by two
// threads. The first half's failure comes first in the file, so it wins.
constexpr std::size_t kTwoThreadBytes = 8u << 20;

struct HalfResult {
    std::int32_t next = 0; // the row after the last one read, or the failing row
    std::exception_ptr failure;
};

HalfResult readHalf(std::string_view text, std::size_t position, std::int32_t first,
                    std::int32_t count, CorrelationMatrix& matrix, std::size_t end) {
    HalfResult result;
    result.next = first;
    try {
        readRows(text, position, result.next, count, matrix, end);
    } catch (...) {
        result.failure = std::current_exception();
    }
    return result;
}

} // namespace

std::optional<CorrelationMatrix> ReadMatrix(std::string_view contents, std::int32_t count,
                                            const std::function<bool()>& afterRow) {
    const std::string_view text = StripTrailingLineEnds(StripByteOrderMark(contents));
    CorrelationMatrix matrix(static_cast<std::size_t>(count));

    if (!afterRow && text.size() >= kTwoThreadBytes && std::thread::hardware_concurrency() > 1) {
        // The second half starts after the line end that follows the middle.
        const std::size_t middle = text.find_first_of("\r\n", text.size() / 2);
        const std::size_t split =
            middle == std::string_view::npos ? text.size() : SkipLineEnd(text, middle);
        const auto firstRows = static_cast<std::int32_t>(std::min<std::size_t>(
            LineCursor(text.substr(0, split)).CountRemaining(), static_cast<std::size_t>(count)));
        if (split < text.size() && firstRows < count) {
            HalfResult second;
            std::thread worker(
                [&] { second = readHalf(text, split, firstRows, count, matrix, text.size()); });
            HalfResult first = readHalf(text, 0, 0, count, matrix, split);
            worker.join();
            if (first.failure)
                std::rethrow_exception(first.failure);
            if (second.failure)
                std::rethrow_exception(second.failure);
            if (second.next < count)
                throw MatrixShapeError(
                    lineCountMessage(static_cast<std::size_t>(second.next), count));
            return matrix;
        }
    }

    std::int32_t row = 0;
    if (!readRows(text, 0, row, count, matrix, text.size(), afterRow))
        return std::nullopt;
    if (row < count)
        throw MatrixShapeError(lineCountMessage(static_cast<std::size_t>(row), count));
    return matrix;
}
