// Telling a table's separator, decimal mark and cell kinds from its first lines.
#include "data/table_format.h"

#include "data/errors.h"
#include "data/number_reading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace tessaly {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The cast keeps UTF-8 bytes above 127 from counting as negative and so as blanks. The delimiter
// is exempt, otherwise skipping blanks would run over a tab or space that ends an empty field.
bool isBlank(char c, char delimiter) {
    return static_cast<unsigned char>(c) <= 32 && c != delimiter;
}

// Only text is folded, and only A to Z, so lower must already be in lower case.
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

constexpr std::array<std::string_view, 8> kMissing = {"",     "nan",  "na",   "n/a",
                                                      "#n/a", "none", "null", "?"};

// The first lines of head (without their ends), at most count of them, skipping empty ones.
std::vector<std::string_view> firstLines(std::string_view head, std::size_t count) {
    std::vector<std::string_view> lines;
    // Without any '\n' in the head, '\r' alone ends lines. With "\r\n" the split is at '\n' and
    // the '\r' left behind is removed below.
    const char endChar = head.find('\n') != std::string_view::npos ? '\n' : '\r';
    while (!head.empty() && lines.size() < count) {
        const std::size_t end = head.find(endChar);
        if (end == std::string_view::npos && lines.size() > 0)
            break; // a line cut off by the end of the head is no evidence
        std::string_view line = head.substr(0, end);
        head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") != std::string_view::npos)
            lines.push_back(line);
    }
    return lines;
}

// Keeps indented or padded lines from gaining an empty field at either end when spaces separate.
// Tabs stay, being no separator in that case.
std::string_view trimSpaces(std::string_view line) {
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    while (!line.empty() && line.back() == ' ')
        line.remove_suffix(1);
    return line;
}

// Fields of line with this separator, a separator at the very end adding none.
std::vector<std::string_view> splitFields(std::string_view line, char delimiter) {
    if (delimiter == ' ')
        line = trimSpaces(line);
    std::vector<std::string_view> fields;
    const char* p = line.data();
    const char* const end = p + line.size();
    for (;;) {
        const char* e = FieldEnd(p, end, delimiter);
        // The empty field after a final separator is dropped only once two fields exist: "a,b,"
        // gives 2 fields, and "a," also gives 2, keeping its empty second one.
        if (!(e == end && p == e && fields.size() > 1))
            fields.emplace_back(p, static_cast<std::size_t>(e - p));
        if (e == end)
            break;
        p = NextField(e, end, delimiter);
    }
    return fields;
}

// Whether digits are thousands separated by mark: 1 to 3 digits (not a leading 0), then groups
// of 3 after each mark, at least one mark.
bool isGrouped(std::string_view digits, char mark) {
    // A leading 0 is refused so that "0,500" can only be a decimal, which makes it firm evidence
    // for NoteMarks.
    const std::size_t first = digits.find(mark);
    if (first == std::string_view::npos || first == 0 || first > 3 || digits[0] == '0')
        return false;
    for (std::size_t i = 0; i < first; ++i)
        if (!isDigit(digits[i]))
            return false;
    // Each step covers a mark and its three digits: "1,234,567" is checked at 1 and 5 and ends
    // exactly at 9, while "1,23" runs out of characters.
    for (std::size_t i = first; i < digits.size(); i += 4) {
        if (digits[i] != mark || i + 4 > digits.size())
            return false;
        for (std::size_t k = 1; k <= 3; ++k)
            if (!isDigit(digits[i + k]))
                return false;
    }
    return true;
}

// True for empty text, which readsWith needs for "5." with nothing after the mark; splitNumber
// tests for an empty exponent itself.
bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isDigit);
}

// A number's body without its sign: the mantissa and the exponent after e or E ("" if none);
// false when it holds anything but digits and marks, or its exponent is no whole number.
bool splitNumber(std::string_view text, std::string_view& mantissa, std::string_view& exponent) {
    // Both signs are dropped: "-1.5e-3" gives mantissa "1.5" and exponent "3". Callers use the
    // exponent only to see whether there is one, and ReadCell copies the signed original from the
    // text.
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    const std::size_t e = text.find_first_of("eE");
    mantissa = text.substr(0, e);
    exponent = e == std::string_view::npos ? std::string_view() : text.substr(e + 1);
    if (e != std::string_view::npos) {
        if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-'))
            exponent.remove_prefix(1);
        if (exponent.empty() || !allDigits(exponent))
            return false;
    }
    return !mantissa.empty() && std::all_of(mantissa.begin(), mantissa.end(), [](char c) {
        return isDigit(c) || c == '.' || c == ',';
    }) && std::any_of(mantissa.begin(), mantissa.end(), isDigit);
}

// How a mantissa reads with decimal mark `mark` (the other mark separating thousands): the
// digits with a '.' for the mark, or nothing when it does not read so.
bool readsWith(std::string_view mantissa, bool hasExponent, char mark, std::string& plain) {
    // With '.' as mark, "1,234.5" splits into "1,234" and "5" and plain becomes "1234.5". With ','
    // the fraction would be "234.5", which is not all digits, so it does not read.
    const char other = mark == '.' ? ',' : '.';
    const std::size_t at = mantissa.find(mark);
    if (at != std::string_view::npos && mantissa.find(mark, at + 1) != std::string_view::npos)
        return false;
    const std::string_view whole = mantissa.substr(0, at);
    const std::string_view fraction =
        at == std::string_view::npos ? std::string_view() : mantissa.substr(at + 1);
    if (!allDigits(fraction))
        return false;
    plain.clear();
    if (whole.find(other) != std::string_view::npos) {
        // Thousands are never written with an exponent.
        if (hasExponent || !isGrouped(whole, other))
            return false;
        for (const char c : whole)
            if (c != other)
                plain += c;
    } else {
        plain = whole;
    }
    if (at != std::string_view::npos)
        plain += "." + std::string(fraction);
    return plain.find_first_of("0123456789") != std::string::npos;
}

} // namespace

// A quote opens a quoted part only as the first non-blank character; later ones are ordinary text.
// An unclosed quote makes the field run to end.
const char* FieldEnd(const char* p, const char* end, char delimiter) {
    const char* q = p;
    while (q < end && isBlank(*q, delimiter))
        ++q;
    if (q < end && *q == '"') {
        for (++q; q < end; ++q) {
            if (*q == '"') {
                // A doubled quote stands for one inside the field, so both are stepped over. A
                // single one closes the quoted part, and the search for the delimiter starts
                // there.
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

std::string FieldText(const char* begin, const char* end, char delimiter) {
    // Blanks go first so that quotes behind them are recognised; blanks inside the quotes are
    // kept.
    while (begin < end && isBlank(*begin, delimiter))
        ++begin;
    while (end > begin && isBlank(end[-1], delimiter))
        --end;
    if (end - begin >= 2 && *begin == '"' && end[-1] == '"') {
        std::string text;
        for (const char* p = begin + 1; p < end - 1; ++p) {
            text += *p;
            // Skips the second of a doubled pair, so "a ""b""" in quotes yields one quote on each
            // side of b.
            if (*p == '"' && p + 1 < end - 1 && p[1] == '"')
                ++p;
        }
        return text;
    }
    return std::string(begin, end);
}

// Works in a fixed order: encoding, byte-order mark, separator, then decimal mark, because cells
// can be cut out for the last step only once the separator is known. A forced delimiter skips just
// the separator search.
TableFormat DetectTableFormat(std::string_view head, char forced, const std::string& fileName) {
    const bool utf16 = head.size() >= 2 && ((static_cast<unsigned char>(head[0]) == 0xFF &&
                                             static_cast<unsigned char>(head[1]) == 0xFE) ||
                                            (static_cast<unsigned char>(head[0]) == 0xFE &&
                                             static_cast<unsigned char>(head[1]) == 0xFF));
    // UTF-16 without a byte-order mark shows itself by zero bytes, since each ASCII character
    // carries one; ordinary UTF-8 text has none.
    if (utf16 || head.substr(0, 4096).find('\0') != std::string_view::npos)
        throw TessalyError(fileName +
                           ": the table is UTF-16 text (or binary); save it as UTF-8 text");
    TableFormat format;
    // The mark is taken off here so it does not stick to the header's first field; bomBytes
    // reports how much of the file to pass over.
    if (head.substr(0, 3) == "\xEF\xBB\xBF") {
        format.bomBytes = 3;
        head.remove_prefix(3);
    }
    const std::vector<std::string_view> lines = firstLines(head, 21);
    if (forced != 0) {
        format.delimiter = forced;
    } else if (!lines.empty()) {
        // The first separator that cuts every sampled line into the header's number of fields;
        // failing that, the first that cuts the header at all.
        constexpr char kCandidates[] = {'\t', ';', ',', ' '};
        char fallback = 0;
        format.delimiter = 0;
        // The order of candidates decides between several that fit. A lone header "mol weight,log
        // p" splits at the comma into 2 and at spaces into 3, and the comma wins by being tried
        // first.
        for (const char candidate : kCandidates) {
            const std::size_t fields = splitFields(lines.front(), candidate).size();
            if (fields < 2)
                continue;
            if (fallback == 0)
                fallback = candidate;
            // With only a header sampled there is nothing to compare, so the first candidate that
            // cuts it is taken.
            const bool even = std::all_of(lines.begin() + 1, lines.end(), [&](std::string_view l) {
                return splitFields(l, candidate).size() == fields;
            });
            if (even) {
                format.delimiter = candidate;
                break;
            }
        }
        if (format.delimiter == 0)
            format.delimiter = fallback != 0 ? fallback : ',';
    }
    NumberMarks marks;
    // The header and the first field of each row are left out, so a label such as "1,2" does not
    // sway the decimal mark.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto fields = splitFields(lines[i], format.delimiter);
        for (std::size_t f = 1; f < fields.size(); ++f)
            NoteMarks(
                FieldText(fields[f].data(), fields[f].data() + fields[f].size(), format.delimiter),
                marks);
    }
    // Only the choice is kept; the doubt text is dropped here.
    format.decimalComma = DecideDecimalMark(marks, format.delimiter).comma;
    return format;
}

void NoteMarks(std::string_view text, NumberMarks& marks) {
    // "12" or "1e5" reads alike under both marks and so says nothing.
    if (text.find_first_of(".,") == std::string_view::npos)
        return;
    std::string_view mantissa, exponent;
    if (!splitNumber(text, mantissa, exponent))
        return;
    std::string plain;
    const bool point = readsWith(mantissa, !exponent.empty(), '.', plain);
    const bool comma = readsWith(mantissa, !exponent.empty(), ',', plain);
    // Both readings succeed only for a single mark with 1 to 3 digits before it and three after,
    // such as "1.000", so finding a '.' tells which mark it was. "1.5" counts as point and
    // "1.234.567" as comma.
    if (point && comma)
        ++(mantissa.find('.') != std::string_view::npos ? marks.eitherPoint : marks.eitherComma);
    else if (point)
        ++marks.point;
    else if (comma)
        ++marks.comma;
}

DecimalMark DecideDecimalMark(const NumberMarks& marks, char delimiter) {
    DecimalMark mark;
    // Commas that reach this point, say from a quoted "0,5", are ignored, and no doubt is
    // reported.
    if (delimiter == ',')
        return mark;
    const auto cells = [](std::size_t n) {
        return n == 1 ? "1 cell" : std::to_string(n) + " cells";
    };
    if (marks.point > 0 && marks.comma > 0) {
        // A tie goes to decimal points.
        mark.comma = marks.comma > marks.point;
        mark.doubt = cells(marks.point) + " written with a decimal point and " +
                     cells(marks.comma) + " with a decimal comma; read with decimal " +
                     (mark.comma ? "commas" : "points") + ", the others count as text";
        return mark;
    }
    // Cells that read one way settle it without doubt, however many read either way: one "0,5"
    // among a hundred "1,000" makes each of those a one.
    if (marks.point > 0 || marks.comma > 0) {
        mark.comma = marks.comma > 0;
        return mark;
    }
    const std::size_t either = marks.eitherPoint + marks.eitherComma;
    if (either == 0)
        return mark;
    // Only numbers such as "1.000" or "2,500": nothing tells the mark. A mark that stands alone
    // is taken as the decimal one; both, in a table separated by semicolons (as written where
    // decimal commas are), make commas decimal.
    mark.comma = marks.eitherPoint == 0 || (marks.eitherComma > 0 && delimiter == ';');
    mark.doubt = cells(either) +
                 " such as \"1.000\" or \"1,000\" read as decimals or as "
                 "thousands alike; read with decimal " +
                 std::string(mark.comma ? "commas (\"1.000\" is one thousand)"
                                        : "points (\"1,000\" is one thousand)");
    return mark;
}

// The tests run from special spellings to numbers, so a spelling listed as missing, such as
// "-999", wins over its numeric value. What fits nothing comes back as kTextCell, which KindOf
// tells from a missing value by its exact bits.
double ReadCell(std::string_view text, const CellRules& rules) {
    for (const std::string_view missing : kMissing)
        if (equalsIgnoringCase(text, missing))
            return std::numeric_limits<double>::quiet_NaN();
    for (const std::string& missing : rules.missing)
        if (equalsIgnoringCase(text, missing))
            return std::numeric_limits<double>::quiet_NaN();
    if (equalsIgnoringCase(text, "true"))
        return 1.0;
    if (equalsIgnoringCase(text, "false"))
        return 0.0;
    std::string_view body = text;
    const bool negative = !body.empty() && body.front() == '-';
    if (!body.empty() && (body.front() == '+' || body.front() == '-'))
        body.remove_prefix(1);
    if (equalsIgnoringCase(body, "inf") || equalsIgnoringCase(body, "infinity"))
        return negative ? -HUGE_VAL : HUGE_VAL;

    // A number by the grammar [+-]digits[.digits][(e|E)[+-]digits], with the table's decimal
    // mark and, before it, the other mark between thousands.
    std::string number(text);
    // With decimal commas a '.' can only separate thousands, so it needs rewriting too: "1.234"
    // must become "1234", not pass on as a fraction. With decimal points a text without commas
    // goes to ReadDecimal as it is.
    if (text.find_first_of(rules.format.decimalComma ? ".," : ",") != std::string_view::npos) {
        std::string_view mantissa, exponent;
        std::string plain;
        if (!splitNumber(text, mantissa, exponent) ||
            !readsWith(mantissa, !exponent.empty(), rules.format.decimalComma ? ',' : '.', plain))
            return kTextCell;
        // plain lacks the sign and exponent, so both are put back from the text: "-1,5e-3" becomes
        // "-1.5e-3".
        const std::size_t e = text.find_first_of("eE");
        number = std::string(text.front() == '-' ? "-" : "") + plain +
                 std::string(e == std::string_view::npos ? std::string_view() : text.substr(e));
    }
    const char* p = number.data();
    const char* const end = p + number.size();
    // The plus stays when a minus follows, so that "+-5" is not turned into a valid -5.
    if (p + 1 < end && *p == '+' && p[1] != '-')
        ++p;
    double value = 0.0;
    if (ReadDecimal(std::string_view(p, static_cast<std::size_t>(end - p)), value))
        return value;
    return kTextCell;
}

} // namespace tessaly
