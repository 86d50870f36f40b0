// A matrix line's fields into its row, by the number rule's short roads or the rule itself.
#include "data/matrix_fields.h"

#include "data/descriptor_list.h"
#include "data/number_reading.h"
#include "data/numbers.h"
#include "data/text_fields.h"
#include "data/text_lines.h"

#include <cstring>

namespace tessaly {

namespace {

bool isFieldEnd(char c) {
    return c == '\t' || IsMatrixLineEnd(c);
}

// The field by the number rule itself, with the line and field in its failure.
float readRuleField(std::string_view field, std::size_t lineNumber, std::int32_t column) {
    long double value = 0.0L;
    if (!TryReadNumber(field, value))
        throw MatrixValueError(MatrixFieldPlace(lineNumber, column) + InvalidFloatText(field));
    float stored = 0.0f;
    // A number can be valid in long double and still not fit a float, hence a second check with
    // its own message.
    if (!FitsSingle(value, stored))
        throw MatrixValueError(MatrixFieldPlace(lineNumber, column) + QuoteField(field) +
                               " is too large");
    return stored;
}

} // namespace

std::string MatrixFieldPlace(std::size_t lineNumber, std::int32_t column) {
    return "Line " + std::to_string(lineNumber) + ", field " + std::to_string(column + 1) + ": ";
}

MatrixShapeError TooFewMatrixFields(std::size_t lineNumber, std::int32_t fields,
                                    std::int32_t count) {
    return MatrixShapeError("Line " + std::to_string(lineNumber) + " holds " +
                            FieldCount(static_cast<std::size_t>(fields)) + ", " +
                            std::to_string(count) + " expected");
}

std::string MatrixLineCountMessage(std::size_t lines, std::int32_t count) {
    return "The file holds " + std::to_string(lines) + (lines == 1 ? " line, " : " lines, ") +
           std::to_string(count) + " expected";
}

// The CR is looked for only before the next LF, which gives the earlier of the two and keeps a
// text without CRs from being scanned to its end for each line. In "1\t2\r\n" the LF is at 4 and
// the CR at 3, so 3 is the result.
const char* FindMatrixLineEnd(const char* p, const char* end) {
    while (p < end && !IsMatrixLineEnd(*p)) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* lineFeed = lf ? static_cast<const char*>(lf) : end;
        const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(lineFeed - p));
        p = cr ? static_cast<const char*>(cr) : lineFeed;
    }
    return p;
}

MatrixRowWriter::MatrixRowWriter(CorrelationMatrix& matrix, std::size_t row, std::size_t lineNumber)
    : matrix_(matrix), row_(row), lineNumber_(lineNumber), separator_(DecimalSeparator()),
      fixedPoint_(FixedPointTable()), codes_(matrix.CodedRow(row)) {}

// Plain fields ("12.5") take the short road; everything else goes through the rule itself.
const char* MatrixRowWriter::readField(const char* p, const char* end, std::int32_t column,
                                       float& out) const {
    if (const char* fieldEnd = ReadShortSingle(p, end, separator_, fixedPoint_, out))
        return fieldEnd;
    const char* const start = p;
    while (p < end && !isFieldEnd(*p))
        ++p;
    out = readRuleField(std::string_view(start, static_cast<std::size_t>(p - start)), lineNumber_,
                        column);
    return p;
}

// Columns have to come in ascending order from 0, as the change from codes to floats counts on the
// earlier ones being written. While the row is coded, the text is first turned straight into a
// code, and only when that fails into a float that is then encoded.
const char* MatrixRowWriter::Field(const char* p, const char* end, std::int32_t column) {
    if (!wide_) {
        if (const char* fieldEnd = ReadFixedPointCode(p, end, separator_, codes_[column]))
            return fieldEnd;
        float value = 0.0f;
        p = readField(p, end, column, value);
        if (const auto code = CorrelationMatrix::Encode(value)) {
            codes_[column] = *code;
        } else {
            // The column is also the number of codes written so far: a value without a code in
            // column 3 follows codes in columns 0 to 2. From here on wide_ is set and codes_ is no
            // longer written.
            wide_ = matrix_.WidenRow(row_, static_cast<std::size_t>(column));
            wide_[column] = value;
        }
        return p;
    }
    const char* fieldEnd = ReadFixedPoint(p, end, separator_, fixedPoint_, wide_[column]);
    return fieldEnd ? fieldEnd : readField(p, end, column, wide_[column]);
}

// The first missing column, counted from 0, equals the number of fields present: stopping at
// column 2 of 5 reports 2 held and 5 expected.
void MatrixRowWriter::TooFewFields(std::int32_t column, std::int32_t count) const {
    throw TooFewMatrixFields(lineNumber_, column, count);
}

// Position is changed only after the whole row is read, so a failure leaves it at the start of the
// line.
void ReadMatrixRow(std::string_view text, std::size_t& position, std::int32_t count,
                   std::size_t lineNumber, CorrelationMatrix& matrix, std::size_t row) {
    const char* const end = text.data() + text.size();
    const char* p = text.data() + position;
    MatrixRowWriter writer(matrix, row, lineNumber);
    for (std::int32_t column = 0; column < count; ++column) {
        // A field exists only where the line goes on: a tab at the very end of a line, like
        // Split, gives no further field.
        if (p == end || IsMatrixLineEnd(*p))
            writer.TooFewFields(column, count);
        // Field stops on the delimiter without passing it. Only a tab is stepped over, so a line
        // end stays in place for the check of the next column: with "1\t\n" and a count of 2,
        // column 1 finds the LF and the line is too short.
        p = writer.Field(p, end, column);
        if (p < end && *p == '\t')
            ++p;
    }
    // Further fields are not used.
    p = FindMatrixLineEnd(p, end);
    const std::size_t at = static_cast<std::size_t>(p - text.data());
    // A last line without a line end stops at the text's size, where there is nothing to skip.
    position = at < text.size() ? SkipLineEnd(text, at) : at;
}

} // namespace tessaly
