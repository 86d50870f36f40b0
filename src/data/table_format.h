// How a descriptor table is written (separator, decimal mark, byte-order mark) and how one of
// its cells reads: a number, a missing value, an infinite value or text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

struct TableFormat {
    char delimiter = ',';      // ' ' stands for runs of spaces
    bool decimalComma = false; // "0,5" is one half (only with a separator other than ',')
    std::size_t bomBytes = 0;  // a UTF-8 byte-order mark to skip
};

// What the cells of a table tell of its decimal mark: how many read only one way, and how many
// read either way. A decimal comma goes with points between thousands ("1.234,5"), a decimal
// point with commas ("1,234.5").
struct NumberMarks {
    std::size_t point = 0;       // "0.5", "1,234.5", "1.5e3": only with a decimal point
    std::size_t comma = 0;       // "0,5", "1.234,5", "1.234.567": only with a decimal comma
    std::size_t eitherPoint = 0; // "1.000": one, or a thousand
    std::size_t eitherComma = 0; // "1,000": one, or a thousand
    void Add(const NumberMarks& other) {
        point += other.point;
        comma += other.comma;
        eitherPoint += other.eitherPoint;
        eitherComma += other.eitherComma;
    }
};

// Counts what the cell's text (blanks and quotes removed) tells of the decimal mark.
void NoteMarks(std::string_view text, NumberMarks& marks);

// The decimal mark the marks of a whole table (or its first lines) call for; doubt says why the
// choice is uncertain (empty when it is not): cells written both ways, or only cells that read
// either way. A table separated by commas has decimal points.
struct DecimalMark {
    bool comma = false;
    std::string doubt;
};
DecimalMark DecideDecimalMark(const NumberMarks& marks, char delimiter);

// Decides the format from the start of the file: the separator that splits the header and the
// first rows into the same number of fields (tab, then semicolon, comma, runs of spaces; a
// quoted field may hold the others), unless forced is not 0, and the decimal mark the first
// rows call for. Throws TessalyError for UTF-16 text, naming fileName.
TableFormat DetectTableFormat(std::string_view head, char forced, const std::string& fileName);

// What a cell holds. Values carry the kind along: a missing value is the quiet NaN, an infinite
// value is +-infinity, text is a NaN with its own payload.
enum class CellKind : unsigned char { Number, Missing, Infinite, Text };

inline constexpr std::uint64_t kTextCellBits = 0x7ff8000000000abcULL;

namespace table_format_detail {
inline double textCell() {
    double value = 0.0;
    std::memcpy(&value, &kTextCellBits, sizeof value);
    return value;
}
} // namespace table_format_detail

inline const double kTextCell = table_format_detail::textCell();

inline CellKind KindOf(double value) {
    if (value == value)
        return value - value == 0.0 ? CellKind::Number : CellKind::Infinite;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits == kTextCellBits ? CellKind::Text : CellKind::Missing;
}

// The spellings of a missing value beyond the usual ones (empty, NaN, NA, N/A, #N/A, None,
// null, ?), compared ignoring case.
struct CellRules {
    TableFormat format;
    std::vector<std::string> missing;
};

// Reads one cell, blanks and surrounding double quotes already removed. True and False (any
// case) are 1 and 0; inf, infinity and their signed forms are infinite. A number is read with
// the format's decimal mark only; the other mark may separate thousands ("1.234,5" with decimal
// commas), and a number written otherwise is text.
double ReadCell(std::string_view text, const CellRules& rules);

// The end of the field starting at p: the next delimiter outside double quotes, or end.
const char* FieldEnd(const char* p, const char* end, char delimiter);

// The start of the field after the delimiter at p (past a run of spaces when ' ' separates).
inline const char* NextField(const char* p, const char* end, char delimiter) {
    ++p;
    if (delimiter == ' ')
        while (p < end && *p == ' ')
            ++p;
    return p;
}

// A field's text: blanks around it trimmed, surrounding double quotes removed ("" is one ").
std::string FieldText(const char* begin, const char* end, char delimiter);

} // namespace tessaly
