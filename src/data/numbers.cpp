// The number rule: its separator, storing as 32 bits, and the two display formats; the
// reading itself is number_reading.cpp's.
#include "data/numbers.h"

#include "data/errors.h"
#include "data/text_fields.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tessaly {

namespace {

char gDecimalSeparator = '.';

} // namespace

void SetDecimalSeparator(char separator) {
    gDecimalSeparator = separator ? separator : '.';
}
char DecimalSeparator() {
    return gDecimalSeparator;
}

long double ReadNumber(std::string_view text) {
    long double value = 0.0L;
    if (!TryReadNumber(text, value))
        throw ConversionError(InvalidFloatText(text));
    return value;
}

std::string InvalidFloatText(std::string_view text) {
    return QuoteField(text) + " is an invalid float";
}

bool FitsSingle(long double value, float& stored) {
    // Values that round down to FLT_MAX still fit.
    stored = static_cast<float>(value);
    return !std::isinf(stored);
}

float ToSingle(long double value) {
    float stored = 0.0f;
    if (!FitsSingle(value, stored))
        throw TessalyError(kFloatOverflow);
    return stored;
}

float ReadSingle(std::string_view text) {
    return ToSingle(ReadNumber(text));
}

namespace {

// The value with `decimals` decimals (at most 4), rounded half away from zero on its exact value:
// a float times 10^4 has at most 38 significant bits, so it is exact in extended precision.
std::string formatFixed(float value, int decimals, char separator) {
    long double scale = 1.0L;
    for (int k = 0; k < decimals; ++k)
        scale *= 10.0L;
    const long double scaled = std::fabs(static_cast<long double>(value)) * scale;
    std::string digits;
    if (scaled < 1.8e19L) {
        auto units = static_cast<std::uint64_t>(scaled);
        if (scaled - static_cast<long double>(units) >= 0.5L)
            ++units;
        const auto whole = static_cast<std::uint64_t>(static_cast<long double>(units) / scale);
        const std::uint64_t fraction =
            units - static_cast<std::uint64_t>(static_cast<long double>(whole) * scale);
        digits = std::to_string(whole);
        if (decimals > 0) {
            std::string tail = std::to_string(fraction);
            digits += separator;
            digits.append(static_cast<std::size_t>(decimals) - tail.size(), '0');
            digits += tail;
        }
    } else {
        // Floats this large are whole numbers; glibc prints them exactly.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.0Lf", std::fabs(static_cast<long double>(value)));
        digits = buffer;
        if (decimals > 0) {
            digits += separator;
            digits.append(static_cast<std::size_t>(decimals), '0');
        }
    }
    if (value < 0.0f)
        digits.insert(digits.begin(), '-');
    return digits;
}

// A negative value that rounds to zero is written as zero.
std::string formatUnpadded(float value, int decimals, char separator) {
    std::string text = formatFixed(value, decimals, separator);
    if (text.front() == '-' &&
        text.find_first_not_of(std::string{'-', '0', separator}) == std::string::npos)
        text.erase(0, 1);
    return text;
}

} // namespace

std::string FormatNumber(float value) {
    std::string text = formatFixed(value, 3, gDecimalSeparator);
    if (text.size() < 7)
        text.insert(0, 7 - text.size(), ' ');
    return text;
}

std::string FormatPlain(float value, int decimals) {
    return formatUnpadded(value, decimals, '.');
}

std::string FormatShown(float value, int decimals) {
    return formatUnpadded(value, decimals, gDecimalSeparator);
}

} // namespace tessaly
