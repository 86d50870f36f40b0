#pragma once

// The one core for reading numbers from text. Two rules round what is read:
// - a file's value (ReadNumber in numbers.h): the digits summed in extended precision, scaled by
//   ten step by step, then stored as a 32-bit float. That is not always the correctly rounded
//   float ("0.5000000298023223877" stores 0.5), so it keeps its own general path, TryReadNumber;
// - a table cell's value (ReadDecimal): the correctly rounded double, read by fast_float.
// The short roads below give their rule's bits for the forms they accept and return nullptr for
// any other, which the caller then reads by the general path. They share one table of powers of
// ten and one of the values "0.0000" to "1.9999".

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tessaly {

// 10^0 to 10^22, each exact as a double and so as a long double.
inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int kLargestExactPower = 22;

// The values of "0.0000" to "1.9999" as bit patterns, by the file rule: whole + fraction / 10^4
// in extended precision, then rounded to a float. The quotient is rounded once whatever the
// number of decimals, so "0.5" is the value of "0.5000".
const std::uint32_t* FixedPointTable();

// The value of a code (bit 15 the sign, bits 0 to 14 an index into table, FixedPointTable()).
// Rounding to nearest is symmetric, so the sign is the sign bit alone ("-0.0000" is -0).
inline float FixedPointValue(const std::uint32_t* table, std::uint16_t code) {
    const std::uint32_t bits =
        table[code & 0x7FFFu] | (static_cast<std::uint32_t>(code & 0x8000u) << 16);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The general path of a cell's rule: the whole text [-]digits[.digits][(e|E)[+-]digits] (with
// "5." and ".5"), as the correctly rounded double; too large a value is infinite, too small a
// one zero. False for any other text.
bool ReadDecimal(std::string_view text, double& value);

namespace number_detail {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool IsFieldEnd(char c) {
    return c == '\t' || c == '\n' || c == '\r';
}

// Near the end of the text, where eight bytes cannot be loaded: byte by byte.
inline const char* ReadFixedNearEnd(const char* q, const char* end, char separator, bool negative,
                                    std::uint16_t& code) {
    if (end - q < 6)
        return nullptr;
    const unsigned whole = static_cast<unsigned char>(q[0]) - unsigned{'0'};
    unsigned index = whole;
    bool digits = whole <= 1;
    for (int k = 2; k < 6; ++k) {
        const unsigned digit = static_cast<unsigned char>(q[k]) - unsigned{'0'};
        digits = digits && digit <= 9;
        index = index * 10 + digit;
    }
    const bool point = q[1] == '.' || q[1] == separator;
    if (!digits || !point || (end - q > 6 && !IsFieldEnd(q[6])))
        return nullptr;
    code = static_cast<std::uint16_t>(index | (unsigned{negative} << 15));
    return q + 6;
}

} // namespace number_detail

// The short road for the form the builder writes: a sign or none, one digit 0 or 1, a decimal
// point and four digits, ending at a tab, a line end or end. Stores its code (see
// FixedPointValue) and returns where the field ends. separator is the locale's decimal
// separator, accepted like ".".
// Inlined into the reader's loop whatever the optimizer's budget: a call costs a third more.
[[gnu::always_inline]] inline const char* ReadFixedPointCode(const char* p, const char* end,
                                                             char separator, std::uint16_t& code) {
    if (p == end)
        return nullptr;
    // The sign is skipped without a branch: it is as often "-" as not.
    const unsigned char first = static_cast<unsigned char>(*p);
    const bool negative = first == '-';
    const char* q = p + (negative | (first == '+'));
    if (end - q < 8)
        return number_detail::ReadFixedNearEnd(q, end, separator, negative, code);
    // Eight bytes at once: digit, point, four digits, field end, and one byte not looked at.
    std::uint64_t v = 0;
    std::memcpy(&v, q, sizeof v);
    static_assert(std::endian::native == std::endian::little);
    constexpr std::uint64_t kDigitHighs = 0x0000F0F0F0F000F0u; // bytes 0, 2, 3, 4 and 5
    constexpr std::uint64_t kDigitZeros = 0x0000303030300030u;
    const bool digits = ((v & kDigitHighs) == kDigitZeros) &
                        (((v + 0x0000060606060006u) & kDigitHighs) == kDigitZeros) &
                        ((v & 0xFEu) == 0x30u); // the whole digit is 0 or 1
    const auto point = static_cast<char>(v >> 8);
    const auto ending = static_cast<unsigned char>(v >> 48);
    const bool ended = (ending == '\t') | (ending == '\n') | (ending == '\r');
    if (!(digits & ((point == '.') | (point == separator)) & ended))
        return nullptr;
    // The four decimals, first digit in the lowest byte, to a number in two multiplications.
    std::uint64_t decimals = (v >> 16) & 0x0F0F0F0Fu;
    decimals = decimals * 10 + (decimals >> 8);
    decimals = (((decimals & 0x00FF00FFu) * (1 + (100u << 16))) >> 16) & 0xFFFFu;
    const auto index = static_cast<unsigned>((v & 0x0Fu) * 10000 + decimals);
    code = static_cast<std::uint16_t>(index | (unsigned{negative} << 15));
    return q + 6;
}

// The same, storing the field's 32-bit value.
[[gnu::always_inline]] inline const char* ReadFixedPoint(const char* p, const char* end,
                                                         char separator, const std::uint32_t* table,
                                                         float& out) {
    std::uint16_t code = 0;
    const char* fieldEnd = ReadFixedPointCode(p, end, separator, code);
    if (fieldEnd)
        out = FixedPointValue(table, code);
    return fieldEnd;
}

// The short road of the file rule for plain fields, [+-]digits[.digits] with up to 19 digits on
// either side of the point (or separator), ending at a tab, a line end or end: the same
// extended-precision steps as the rule, exact up to the one division and the one addition, and
// the values up to 1.9999 with four decimals or fewer looked up in table (FixedPointTable()).
inline const char* ReadShortSingle(const char* p, const char* end, char separator,
                                   const std::uint32_t* table, float& out) {
    using number_detail::IsDigit;
    // Up to 19 digits fit a 64-bit integer, so they are summed exactly, as the rule does.
    constexpr int kMaxDigits = 19;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t whole = 0;
    int wholeDigits = 0;
    for (; p < end && IsDigit(*p) && wholeDigits < kMaxDigits; ++p, ++wholeDigits)
        whole = whole * 10 + static_cast<std::uint64_t>(*p - '0');
    std::uint64_t fraction = 0;
    int fractionDigits = 0;
    if (p < end && (*p == '.' || *p == separator)) {
        ++p;
        for (; p < end && IsDigit(*p) && fractionDigits < kMaxDigits; ++p, ++fractionDigits)
            fraction = fraction * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (wholeDigits + fractionDigits == 0 || (p != end && !number_detail::IsFieldEnd(*p)))
        return nullptr;
    if (whole <= 1 && fractionDigits > 0 && fractionDigits <= 4) {
        const auto index =
            whole * 10000 + fraction * static_cast<std::uint64_t>(kPowersOfTen[4 - fractionDigits]);
        out =
            FixedPointValue(table, static_cast<std::uint16_t>(index | (unsigned{negative} << 15)));
        return p;
    }
    long double value = static_cast<long double>(whole);
    if (fractionDigits > 0)
        value += static_cast<long double>(fraction) /
                 static_cast<long double>(kPowersOfTen[fractionDigits]);
    // Below 1e19 in magnitude: never too large for a 32-bit float.
    out = static_cast<float>(negative ? -value : value);
    return p;
}

// The short road of a cell's rule for the common number, [-]digits[.digits][(e|E)[+-]digits],
// when its digits fit 2^53 and its power of ten is at most 22 (exact in a double): one rounding,
// so the result is the correctly rounded value ReadDecimal gives too. That result is value /
// divisor: the caller divides, so that many divisions run side by side. On anything else it
// returns nullptr and the caller takes the general path. With a decimal comma, a point is left to
// the general path. point tells whether the number had one: 1 a decimal point only, 2 one that
// may also separate thousands ("1.000").
inline const char* ReadShortDecimal(const char* p, const char* end, bool decimalComma,
                                    double& value, double& divisor, int& point) {
    using number_detail::IsDigit;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    const char* const first = p;
    std::uint64_t mantissa = 0;
    int digits = 0, scale = 0;
    for (; p < end && IsDigit(*p); ++p, ++digits)
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    point = 0;
    if (p < end && *p == '.') {
        if (decimalComma)
            return nullptr;
        const int whole = digits;
        for (++p; p < end && IsDigit(*p); ++p, ++digits, --scale)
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
        for (; p < end && IsDigit(*p) && exponentDigits < 4; ++p, ++exponentDigits)
            exponent = exponent * 10 + (*p - '0');
        if (exponentDigits == 0 || exponentDigits == 4)
            return nullptr;
        scale += negativeExponent ? -exponent : exponent;
    }
    if (mantissa > (std::uint64_t{1} << 53) || scale < -kLargestExactPower ||
        scale > kLargestExactPower)
        return nullptr;
    // Division is symmetric in the sign, so the sign may come first.
    const double exact = negative ? -static_cast<double>(mantissa) : static_cast<double>(mantissa);
    value = scale < 0 ? exact : exact * kPowersOfTen[scale];
    divisor = scale < 0 ? kPowersOfTen[-scale] : 1.0;
    return p;
}

} // namespace tessaly
