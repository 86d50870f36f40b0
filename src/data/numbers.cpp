// The number rule: reading, storing as 32 bits, and the two display formats.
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

bool isTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 32;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Exponents beyond this push every value the grammar allows to infinity or zero.
constexpr int kExponentCap = 100000;

// Whether scaling result (> 0) by 10^exponent is already known to leave the 32-bit range:
// below half the smallest float it stores as zero, from 2^128 on it overflows. Each step
// rounds by at most 2^-64 of the value, far inside the one-bit margin the bounds keep, and
// e * 3.321 stays below e * log2(10).
bool underflowsFloat(long double result, int exponent) {
    const int binary = std::ilogb(result) + 1; // result < 2^binary
    return binary <= -151 + static_cast<int>(-static_cast<long long>(exponent) * 3321 / 1000);
}
bool overflowsFloat(long double result, int exponent) {
    const int binary = std::ilogb(result); // result >= 2^binary
    return binary >= 130 - static_cast<int>(static_cast<long long>(exponent) * 3321 / 1000);
}

} // namespace

void SetDecimalSeparator(char separator) {
    gDecimalSeparator = separator ? separator : '.';
}
char DecimalSeparator() {
    return gDecimalSeparator;
}

bool TryReadNumber(std::string_view text, long double& value) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    if (end - begin >= 256)
        return false;

    // The first locale separator stands for "."; any second point makes the text invalid, so
    // accepting either character once is the same as replacing the first separator.
    const char sep = gDecimalSeparator;
    std::size_t i = begin;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long double whole = 0.0L;
    int wholeDigits = 0;
    for (; i < end && isDigit(text[i]); ++i, ++wholeDigits)
        whole = whole * 10.0L + static_cast<long double>(text[i] - '0');
    long double fraction = 0.0L;
    int fractionDigits = 0;
    if (i < end && (text[i] == '.' || text[i] == sep)) {
        ++i;
        for (; i < end && isDigit(text[i]); ++i, ++fractionDigits)
            fraction = fraction * 10.0L + static_cast<long double>(text[i] - '0');
    }
    if (wholeDigits == 0 && fractionDigits == 0)
        return false;
    int exponent = 0;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i == end || !isDigit(text[i]))
            return false;
        for (; i < end && isDigit(text[i]); ++i)
            if (exponent < kExponentCap)
                exponent = exponent * 10 + (text[i] - '0');
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != end)
        return false;

    long double result = whole;
    if (fractionDigits > 0) {
        long double scale = 1.0L;
        for (int k = 0; k < fractionDigits; ++k)
            scale *= 10.0L;
        result += fraction / scale;
    }
    // Scaling stops as soon as the stored value is decided, so "1e-99999" costs no division.
    if (exponent < 0 && result != 0.0L && underflowsFloat(result, exponent))
        result = 0.0L;
    if (exponent > 0 && result != 0.0L && overflowsFloat(result, exponent))
        result = HUGE_VALL;
    for (; exponent > 0 && result != 0.0L && !std::isinf(result); --exponent)
        result *= 10.0L;
    for (; exponent < 0 && result != 0.0L; ++exponent)
        result /= 10.0L;
    value = negative ? -result : result;
    return true;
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
