// Parsing a descriptor table's row: the short road for runs of plain numbers, ReadCell for the
// rest, and the faults of rows whose fields do not fit the header.
#include "builder/table_row_parser.h"

#include "data/number_reading.h"
#include "data/text_fields.h"

#include <algorithm>
#include <cstring>

namespace tessaly {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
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
        const char* stop = ReadShortDecimal(begin, end, decimalComma, out[j], divisors[j], point);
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

std::string fieldsMessage(std::size_t fields, std::size_t header) {
    return "the row has " + std::to_string(fields) + (fields == 1 ? " field" : " fields") +
           " where the header has " + std::to_string(header);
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
        return TablePlace(fileName, line, firstColumn + quoted - 1) +
               "quoted line break: the field's double quotes are not closed on its line, and "
               "a field cannot go on over lines";
    return TablePlace(fileName, line, column) + fields;
}

} // namespace

std::string TablePlace(const std::string& fileName, std::size_t line, std::size_t column) {
    return fileName + ", line " + std::to_string(line) + ", column " + std::to_string(column) +
           ": ";
}

void TrimSpaceRuns(const char*& begin, const char*& end, char delimiter) {
    if (delimiter != ' ')
        return;
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
}

// Reads one row's fields into out; the first fault ends the block's work.
void ParseTableRow(const TableRowLayout& layout, const char* begin, const char* end,
                   std::size_t lineNumber, double* out, std::string* text, std::string* name,
                   RowTally& tally) {
    const std::size_t columns = layout.columns;
    const CellRules& rules = layout.rules;
    const std::string& fileName = layout.fileName;
    const char delimiter = rules.format.delimiter;
    // Codes such as -999 look like numbers: every cell then takes the general path.
    const bool fast = rules.missing.empty();
    const bool decimalComma = rules.format.decimalComma;
    const char* const lineBegin = begin;
    const char* const lineEnd = end;
    const char* p = begin;
    double* divisors = tally.divisors.data();
    TrimSpaceRuns(p, end, delimiter);
    const char* molecule = p;
    p = FieldEnd(p, end, delimiter); // the molecule field
    if (name)
        *name = FieldText(molecule, p, delimiter);
    // Runs of bare numbers stop before the column kept as text.
    const std::size_t textAt = text ? layout.textColumn : columns;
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
            tally.error = {lineNumber, rowFault(fileName, lineNumber, lineBegin, lineEnd, delimiter,
                                                1, j + 2, fieldsMessage(j + 1, columns + 1))};
            return;
        }
        const char* cell = NextField(p, end, delimiter);
        if (text && j == layout.textColumn)
            *text = FieldText(cell, FieldEnd(cell, end, delimiter), delimiter);
        p = FieldEnd(cell, end, delimiter);
        if (p == end && unclosedQuote(cell, p, delimiter)) {
            tally.error = {lineNumber,
                           rowFault(fileName, lineNumber, cell, p, delimiter, j + 2, j + 2, "")};
            return;
        }
        divisors[j] = 1.0;
        if (fast && cell < p && startsOnlyText(*cell)) {
            out[j] = kTextCell;
            if (tally.FirstOf(j, CellKind::Text))
                tally.odd.push_back(
                    {j, lineNumber, CellKind::Text, ShortenedField(FieldText(cell, p, delimiter))});
            continue;
        }
        const std::string field = FieldText(cell, p, delimiter);
        NoteMarks(field, tally.marks);
        out[j] = ReadCell(field, rules);
        const CellKind kind = KindOf(out[j]);
        if ((kind == CellKind::Text || kind == CellKind::Infinite) && tally.FirstOf(j, kind))
            tally.odd.push_back({j, lineNumber, kind, ShortenedField(field)});
    }
    // The divisions of the row's numbers, left out of the reading of each so that they run side by
    // side; a value not divided keeps its bits.
    divideAll(out, divisors, columns);
    // One separator at the very end of a row gives no extra field.
    if (p != end && p + 1 != end) {
        std::size_t fields = columns + 1;
        for (; p != end; p = FieldEnd(NextField(p, end, delimiter), end, delimiter))
            ++fields;
        tally.error = {lineNumber, rowFault(fileName, lineNumber, lineBegin, lineEnd, delimiter, 1,
                                            columns + 2, fieldsMessage(fields, columns + 1))};
    }
}

} // namespace tessaly
