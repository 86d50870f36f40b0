#pragma once

// The short road for the form the builder writes: a sign or none, one digit 0 or 1, a decimal
// point and four digits. Every value of that form is worked out once by the number rule's own
// steps and looked up, so the result is the rule's to the bit.

#include <bit>
#include <cstdint>

// Reads the field at p (up to end) when it has that form and ends at a tab, a line end or end:
// stores its 32-bit value and returns where the field ends. Returns nullptr for any other field,
// which the caller then reads by the rule itself. separator is the locale's decimal separator,
// accepted like "."; table is FixedPointTable(), fetched once for many fields.
const char* ReadFixedPoint(const char* p, const char* end, char separator,
                           const std::uint32_t* table, float& out);

// The values of "0.0000" to "1.9999" as bit patterns, by the rule: whole + fraction / 10^4 in
// extended precision, then rounded to a float.
const std::uint32_t* FixedPointTable();

inline const char* ReadFixedPoint(const char* p, const char* end, char separator,
                                  const std::uint32_t* table, float& out) {
    if (end - p < 6)
        return nullptr;
    // The sign is skipped without a branch: it is as often "-" as not.
    const unsigned char first = static_cast<unsigned char>(*p);
    const bool negative = first == '-';
    const char* q = p + (negative | (first == '+'));
    if (end - q < 6)
        return nullptr;
    const unsigned whole = static_cast<unsigned char>(q[0]) - unsigned{'0'};
    const unsigned d1 = static_cast<unsigned char>(q[2]) - unsigned{'0'};
    const unsigned d2 = static_cast<unsigned char>(q[3]) - unsigned{'0'};
    const unsigned d3 = static_cast<unsigned char>(q[4]) - unsigned{'0'};
    const unsigned d4 = static_cast<unsigned char>(q[5]) - unsigned{'0'};
    const bool point = q[1] == '.' || q[1] == separator;
    const bool ended = end - q == 6 || q[6] == '\t' || q[6] == '\n' || q[6] == '\r';
    if (!((whole <= 1) & point & (d1 <= 9) & (d2 <= 9) & (d3 <= 9) & (d4 <= 9) & ended))
        return nullptr;
    const unsigned index = whole * 10000 + d1 * 1000 + d2 * 100 + d3 * 10 + d4;
    // Rounding to nearest is symmetric, so the sign is the sign bit alone ("-0.0000" is -0).
    const std::uint32_t bits = table[index] | (static_cast<std::uint32_t>(negative) << 31);
    out = std::bit_cast<float>(bits);
    return q + 6;
}
