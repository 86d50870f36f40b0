// The general paths of reading numbers, and the table of four-decimal values.
#include "data/number_reading.h"

#include "data/numbers.h"

#include <cmath>
#include <system_error>
#include <vector>

#include <fast_float/fast_float.h>

namespace tessaly {

const std::uint32_t* FixedPointTable() {
    static const std::vector<std::uint32_t> bits = [] {
        std::vector<std::uint32_t> values(20000);
        for (unsigned index = 0; index < values.size(); ++index) {
            const long double value =
                static_cast<long double>(index / 10000) +
                static_cast<long double>(index % 10000) / static_cast<long double>(kPowersOfTen[4]);
            const auto stored = static_cast<float>(value);
            std::memcpy(&values[index], &stored, sizeof stored);
        }
        return values;
    }();
    return bits.data();
}

bool ReadDecimal(std::string_view text, double& value) {
    const char* const end = text.data() + text.size();
    const char* const digits = !text.empty() && text.front() == '-' ? text.data() + 1 : text.data();
    // fast_float also reads "inf" and "nan", which are no numbers here.
    if (digits == end || !(number_detail::IsDigit(*digits) || *digits == '.'))
        return false;
    const fast_float::from_chars_result result = fast_float::from_chars(text.data(), end, value);
    // Later versions tell a value out of range, still storing the infinity or the zero.
    return result.ptr == end &&
           (result.ec == std::errc() || result.ec == std::errc::result_out_of_range);
}

namespace {

bool isTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 32;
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

// 10^digits as the rule builds it, multiplying by ten: exact up to 10^27, rounded beyond.
long double fractionScale(int digits) {
    if (digits <= kLargestExactPower)
        return static_cast<long double>(kPowersOfTen[digits]);
    long double scale = 1.0L;
    for (int k = 0; k < digits; ++k)
        scale *= 10.0L;
    return scale;
}

} // namespace

bool TryReadNumber(std::string_view text, long double& value) {
    using number_detail::IsDigit;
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
    const char sep = DecimalSeparator();
    std::size_t i = begin;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long double whole = 0.0L;
    int wholeDigits = 0;
    for (; i < end && IsDigit(text[i]); ++i, ++wholeDigits)
        whole = whole * 10.0L + static_cast<long double>(text[i] - '0');
    long double fraction = 0.0L;
    int fractionDigits = 0;
    if (i < end && (text[i] == '.' || text[i] == sep)) {
        ++i;
        for (; i < end && IsDigit(text[i]); ++i, ++fractionDigits)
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
        if (i == end || !IsDigit(text[i]))
            return false;
        for (; i < end && IsDigit(text[i]); ++i)
            if (exponent < kExponentCap)
                exponent = exponent * 10 + (text[i] - '0');
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != end)
        return false;

    long double result = whole;
    if (fractionDigits > 0)
        result += fraction / fractionScale(fractionDigits);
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

} // namespace tessaly
