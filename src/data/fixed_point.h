#pragma once

// The short road for the form the builder writes: a sign or none, one digit 0 or 1, a decimal
// point and four digits. Every value of that form is worked out once by the number rule's own
// steps and looked up, so the result is the rule's to the bit.

#include <bit>
#include <cstdint>
#include <cstring>

namespace tessaly {

// Reads the field at p (up to end) when it has that form and ends at a tab, a line end or end:
// stores its code (bit 15 the sign, bits 0 to 14 the number of ten-thousandths) and returns where
// the field ends. Returns nullptr for any other field, which the caller then reads by the rule
// itself. separator is the locale's decimal separator, accepted like ".".
const char* ReadFixedPointCode(const char* p, const char* end, char separator, std::uint16_t& code);

// The same, storing the field's 32-bit value; table is FixedPointTable(), fetched once for many
// fields.
const char* ReadFixedPoint(const char* p, const char* end, char separator,
                           const std::uint32_t* table, float& out);

// The values of "0.0000" to "1.9999" as bit patterns, by the rule: whole + fraction / 10^4 in
// extended precision, then rounded to a float.
const std::uint32_t* FixedPointTable();

namespace fixed_point_detail {

inline bool IsFieldEnd(unsigned char c) {
    return c == '\t' || c == '\n' || c == '\r';
}

// Near the end of the text, where eight bytes cannot be loaded: byte by byte.
inline const char* ReadNearEnd(const char* q, const char* end, char separator, bool negative,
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
    if (!digits || !point || (end - q > 6 && !IsFieldEnd(static_cast<unsigned char>(q[6]))))
        return nullptr;
    code = static_cast<std::uint16_t>(index | (unsigned{negative} << 15));
    return q + 6;
}

} // namespace fixed_point_detail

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
        return fixed_point_detail::ReadNearEnd(q, end, separator, negative, code);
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

// The value of a code through table (FixedPointTable()). Rounding to nearest is symmetric, so
// the sign is the sign bit alone ("-0.0000" is -0).
inline float FixedPointValue(const std::uint32_t* table, std::uint16_t code) {
    return std::bit_cast<float>(table[code & 0x7FFFu] |
                                (static_cast<std::uint32_t>(code & 0x8000u) << 16));
}

[[gnu::always_inline]] inline const char* ReadFixedPoint(const char* p, const char* end,
                                                         char separator, const std::uint32_t* table,
                                                         float& out) {
    std::uint16_t code = 0;
    const char* fieldEnd = ReadFixedPointCode(p, end, separator, code);
    if (fieldEnd)
        out = FixedPointValue(table, code);
    return fieldEnd;
}

} // namespace tessaly
