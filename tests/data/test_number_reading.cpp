/*
 * Checks the fast text-to-number readers bit for bit against slower references. A helper runs each
 * reader and turns its result into a string: the bits of the value, or a fixed phrase when the
 * reader declines by returning null, so one string comparison covers both acceptance and value.
 * ReadFixedPoint and ReadShortSingle are held to ReadSingle, ReadDecimal to strtod, and
 * ReadShortDecimal to ReadDecimal. ReadSingle takes its decimal separator from shared state while
 * the fast readers get theirs as an argument, so a test has to set both alike and put the point
 * back when done.
 */
#include "data/number_reading.h"
#include "data/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

using namespace tessaly;

namespace {

// Bits are compared rather than values because -0.0 == 0.0 holds for floating point, and a lost
// sign would go unnoticed. Meant for float and double: whatever is not four bytes wide is copied
// as eight.
template <typename Number> auto bitsOf(Number value) {
    std::conditional_t<sizeof(Number) == 4, std::uint32_t, std::uint64_t> bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What ReadFixedPoint makes of field followed by tail: the value's bits, or "other form".
std::string fast(const std::string& field, const std::string& tail, char separator) {
    const std::string text = field + tail;
    float value = 0.0f;
    const char* end =
        ReadFixedPoint(text.data(), text.data() + text.size(), separator, FixedPointTable(), value);
    if (!end)
        return "other form";
    // The reader must stop right behind the field and leave the tail unread, since the returned
    // pointer is where a caller would go on.
    EXPECT_EQ(end, text.data() + field.size()) << field;
    return std::to_string(bitsOf(value));
}

// Never yields "other form", so comparing a fast reader's string with this one also demands that
// the field was accepted. ReadSingle throws on text it cannot read, so pass well-formed fields.
std::string byRule(const std::string& field) {
    return std::to_string(bitsOf(ReadSingle(field)));
}

} // namespace

// Every value the short road accepts, sign, digit, point and four digits, against the rule;
// digits 2 to 9 before the point are left to the rule.
TEST(FixedPoint, EveryFourDecimalValueGivesWhatTheNumberRuleGives) {
    for (const char separator : {'.', ','}) {
        // The rule reads the separator set here, while fast() hands the same one to
        // ReadFixedPoint; if they differed, the two would read different languages.
        SetDecimalSeparator(separator);
        for (const char* sign : {"", "+", "-"}) {
            for (char whole = '0'; whole <= '9'; ++whole) {
                for (int f = 0; f < 10000; ++f) {
                    std::string digits = std::to_string(f);
                    // Pads to four decimals, so 7 becomes "0007"; without this, small values would
                    // have too few digits and be declined.
                    digits.insert(0, 4 - digits.size(), '0');
                    const std::string field = sign + std::string(1, whole) + separator + digits;
                    // A leading 0 or 1 must match the rule, while 2 to 9 must be declined, so
                    // "1.9999" is the largest magnitude accepted.
                    const std::string expected = whole <= '1' ? byRule(field) : "other form";
                    // Eight bytes at once when the text goes on; byte by byte near its end.
                    const char ending = "\t\r\n"[f % 3];
                    // The ending cycles through tab, carriage return and line feed with f. The
                    // extra "99" makes even the unsigned field, six characters long, into nine
                    // bytes of text.
                    ASSERT_EQ(fast(field, std::string(1, ending) + "99", separator), expected)
                        << field;
                    ASSERT_EQ(fast(field, std::string(1, ending), separator), expected) << field;
                    ASSERT_EQ(fast(field, "", separator), expected) << field << " at the end";
                }
            }
        }
    }
    // The separator outlives the test, and later tests compare against ReadSingle with a point.
    SetDecimalSeparator('.');
}

TEST(FixedPoint, OtherFormsAreLeftToTheRule) {
    // Each entry misses the form sign, digit, point, four digits in some way: too few or too many
    // decimals, two digits or none before the point, an exponent, stray blanks, a doubled sign or
    // another separator.
    const char* const others[] = {"0.123",    "0.12345",  "00.1234", "0.1234e1", "0.1234 ",
                                  "--0.1234", "0:1234",   "0,1234",  ".12345",   "0.12a4",
                                  " 0.1234",  "+-0.1234", "0.1234x", "",         "-"};
    for (const char* field : others) {
        EXPECT_EQ(fast(field, "", '.'), "other form") << field;
        // The same field again with text behind it, so that declining does not hinge on the text
        // being short.
        EXPECT_EQ(fast(field, "\t9999", '.'), "other form") << field << " in a line";
    }
}

namespace {

// What ReadShortSingle makes of field: the value's bits, or "other form".
std::string shortSingle(const std::string& field, char separator) {
    float value = 0.0f;
    const char* end = ReadShortSingle(field.data(), field.data() + field.size(), separator,
                                      FixedPointTable(), value);
    if (!end)
        return "other form";
    EXPECT_EQ(end, field.data() + field.size()) << field;
    return std::to_string(bitsOf(value));
}

std::string doubleBits(double value) {
    return std::to_string(bitsOf(value));
}

// The correctly rounded double, as the C library reads it.
std::string byLibrary(const std::string& text) {
    // No end pointer is asked for, so strtod would silently ignore trailing characters; use this
    // for well-formed text.
    return doubleBits(std::strtod(text.c_str(), nullptr));
}

std::string byReadDecimal(const std::string& text) {
    double value = 0.0;
    return ReadDecimal(text, value) ? doubleBits(value) : "not a number";
}

} // namespace

// Where the short road could part from the rule: a decimal comma, many digits, values on a
// float's rounding edge, the table's values with fewer decimals, negative zero.
TEST(ShortSingle, AcceptedFieldsGiveWhatTheNumberRuleGives) {
    // The two 19-digit entries sit at the accepted length on both sides of the point; the next
    // test shows 20 digits being declined. 16777217 is 2^24 + 1, halfway between two floats.
    const char* const fields[] = {"0.5",
                                  "-0.5",
                                  "+.25",
                                  "-.0",
                                  "-0",
                                  "-0.0000",
                                  "1.9999",
                                  "1.999",
                                  "-1.5",
                                  "01.5",
                                  "5.",
                                  "16777217",
                                  "16777217.0",
                                  "1234567890123456789.1234567890123456789",
                                  "0.0000000000000000001",
                                  "0.5000000298023223877",
                                  "1.0000000596046447753",
                                  "9999999999999999999.9999999999999999999"};
    for (const char separator : {'.', ','}) {
        SetDecimalSeparator(separator);
        // Taken by value because the loop rewrites the point below.
        for (std::string field : fields) {
            ASSERT_NE(shortSingle(field, separator), "other form") << field;
            EXPECT_EQ(shortSingle(field, separator), byRule(field)) << field;
            // Under a comma separator a point is still accepted, as checked above, so the field is
            // tried a second time with the comma in its place.
            if (separator == ',' && field.find('.') != std::string::npos) {
                field[field.find('.')] = ',';
                EXPECT_EQ(shortSingle(field, separator), byRule(field)) << field;
            }
        }
    }
    SetDecimalSeparator('.');
    // The rule sums in extended precision: this one is not the correctly rounded float, whose
    // value is the next one up.
    EXPECT_EQ(ReadSingle("0.5000000298023223877"), 0.5f);
}

TEST(ShortSingle, OtherFormsAreLeftToTheRule) {
    for (const char* field : {"", "-", ".", "1e5", "12345678901234567890", "0.12345678901234567890",
                              " 1", "1 ", "0,5", "--1", "1.2.3", "0x1"})
        EXPECT_EQ(shortSingle(field, '.'), "other form") << field;
}

TEST(ShortSingle, RandomPlainFieldsGiveWhatTheNumberRuleGives) {
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937_64 random(35);
    std::uniform_int_distribution<int> length(0, 19), digit(0, 9);
    for (int i = 0; i < 100000; ++i) {
        std::string field = i % 3 == 0 ? "-" : "";
        // Odd rounds get at most two digits before the point, even rounds up to 19, so both
        // everyday and extreme lengths occur without passing the 19-digit limit.
        for (int k = length(random) % (i % 2 ? 3 : 20); k > 0; --k)
            field += static_cast<char>('0' + digit(random));
        field += '.';
        for (int k = length(random); k > 0; --k)
            field += static_cast<char>('0' + digit(random));
        // Both draws can be zero, which leaves no digit at all and so no number.
        if (field == "." || field == "-.")
            continue;
        ASSERT_EQ(shortSingle(field, '.'), byRule(field)) << field;
    }
}

TEST(ReadDecimal, GivesTheCorrectlyRoundedDouble) {
    // The fixed texts sit on edges: 9007199254740993 is 2^53 + 1, a tie between doubles; the two
    // 2.47e-324 values lie just below and just above half the smallest subnormal; 1e309 must be
    // accepted as infinity. The last one equals 1 although its digits alone exceed a double's
    // range.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "-0.0000",
                                      ".5",
                                      "5.",
                                      "0.1",
                                      "0.30000000000000004",
                                      "9007199254740993",
                                      "1.7976931348623157e308",
                                      "1.7976931348623159e308",
                                      "1e309",
                                      "-1e99999",
                                      "4.9406564584124654e-324",
                                      "2.4703282292062327e-324",
                                      "2.4703282292062328e-324",
                                      "1e-400",
                                      "-1e-99999",
                                      "2.2250738585072011e-308",
                                      "123456789012345678901234567890",
                                      "0." + std::string(700, '3') + "e5",
                                      "1" + std::string(400, '0') + "e-400"};
    std::mt19937_64 random(36);
    std::uniform_int_distribution<int> length(1, 30), digit(0, 9), exponent(-340, 320);
    for (int i = 0; i < 20000; ++i) {
        const int digits = length(random);
        std::string text;
        for (int k = digits; k > 0; --k)
            text += static_cast<char>('0' + digit(random));
        // Puts the point zero to two places from the end, so "12345" with a draw of 8 becomes
        // "123.45". The minimum keeps a one-digit text from being indexed before its start. This
        // must precede the exponent, because the position counts from the end.
        text.insert(text.size() - static_cast<std::size_t>(std::min(digit(random) % 3, digits)),
                    ".");
        if (i % 2)
            text.insert(0, "-");
        if (i % 3)
            text += "e" + std::to_string(exponent(random));
        texts.push_back(text);
    }
    for (const std::string& text : texts)
        ASSERT_EQ(byReadDecimal(text), byLibrary(text)) << text;
}

TEST(ReadDecimal, ReadsOnlyTheWholeTextAsANumber) {
    // Stricter than ReadSingle: a leading plus and surrounding blanks are refused here. The word
    // "inf" is no number either, though an overflowing one reads as infinity.
    for (const char* text : {"", "-", ".", "e5", "1e", "1e+", "inf", "-inf", "nan", "+1", "0x10",
                             "1,5", " 1", "1 ", "--1", "1.2.3"})
        EXPECT_EQ(byReadDecimal(text), "not a number") << text;
}

// The short road of a cell gives ReadDecimal's bits once its caller divides.
TEST(ShortDecimal, AcceptedNumbersGiveWhatReadDecimalGives) {
    std::vector<std::string> texts = {
        "0",  "-0",     "-0.0000", "0.1",   "12.3456", "-7.25", ".5",
        "5.", "1.5e-3", "1e22",    "1e-22", "4.35E+7", "1.000", "999999999999999999"};
    std::mt19937_64 random(37);
    std::uniform_int_distribution<int> length(1, 18), digit(0, 9), exponent(-22, 22);
    for (int i = 0; i < 20000; ++i) {
        const int digits = length(random);
        std::string text;
        for (int k = digits; k > 0; --k)
            text += static_cast<char>('0' + digit(random));
        text.insert(text.size() - static_cast<std::size_t>(std::min(digit(random) % 5, digits)),
                    ".");
        if (i % 2)
            text.insert(0, "-");
        if (i % 3 == 0)
            text += "e" + std::to_string(exponent(random));
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        double value = 0.0, divisor = 0.0;
        int point = 0;
        const char* end =
            ReadShortDecimal(text.data(), text.data() + text.size(), false, value, divisor, point);
        if (!end)
            continue; // digits beyond 2^53 or a power beyond 22
        ASSERT_EQ(end, text.data() + text.size()) << text;
        ASSERT_EQ(doubleBits(value / divisor), byReadDecimal(text)) << text;
    }
    double value = 0.0, divisor = 0.0;
    int point = 0;
    // Each entry lies just outside what is taken: a power of 23, twenty digits, 2^53 + 1, and a
    // point when a comma is asked for. Unlike ReadShortSingle, this reader does not take a point
    // in place of the comma.
    for (const char* other : {"1e23", "12345678901234567890", "9007199254740993", "0.5"}) {
        const std::string text = other;
        const bool comma = text == "0.5";
        EXPECT_EQ(
            ReadShortDecimal(text.data(), text.data() + text.size(), comma, value, divisor, point),
            nullptr)
            << text;
    }
}
