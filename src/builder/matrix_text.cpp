#include "builder/matrix_text.h"

#include "builder/parallel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace tessaly {

namespace {

__extension__ typedef unsigned __int128 Wide;

// Below this a value rounds to 0.0000 whatever its bits; above, to_chars' own output is used.
constexpr double kSmallest = 1e-5;
constexpr double kLargest = 1e15;

// |value| times 10^4, rounded to the nearest integer, ties to even, on its exact value: the
// value is m * 2^-shift with a 53-bit m, so m * 10^4 (at most 67 bits) is exact in 128 bits.
std::uint64_t scaledUnits(double magnitude) {
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent); // magnitude = fraction * 2^exponent
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent; // 3 to 70 in the range handled here
    const Wide scaled = static_cast<Wide>(mantissa) * 10000u;
    auto units = static_cast<std::uint64_t>(scaled >> shift);
    const Wide rest = scaled & ((static_cast<Wide>(1) << shift) - 1);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    if (rest > half || (rest == half && (units & 1) != 0))
        ++units;
    return units;
}

} // namespace

void AppendFourDecimals(double value, std::string& text) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < kLargest)) {
        // Infinities, NaN and huge values are rare: the general conversion, with room for the
        // 309 digits of the largest double.
        char wide[400];
        const auto written =
            std::to_chars(wide, wide + sizeof wide, value, std::chars_format::fixed, 4);
        text.append(wide, written.ptr);
        return;
    }
    const std::uint64_t units = magnitude < kSmallest ? 0 : scaledUnits(magnitude);
    char buffer[kFourDecimalsMaxChars];
    char* p = buffer;
    if (value < 0 && units != 0)
        *p++ = '-';
    p = std::to_chars(p, buffer + sizeof buffer, units / 10000).ptr;
    const auto fraction = static_cast<unsigned>(units % 10000);
    p[0] = '.';
    p[1] = static_cast<char>('0' + fraction / 1000);
    p[2] = static_cast<char>('0' + fraction / 100 % 10);
    p[3] = static_cast<char>('0' + fraction / 10 % 10);
    p[4] = static_cast<char>('0' + fraction % 10);
    text.append(buffer, p + 5);
}

std::string FormatMatrixText(const std::vector<double>& matrix, std::size_t size) {
    // Rows are formatted in blocks, several per thread so that uneven rows even out.
    const std::size_t blocks = std::min<std::size_t>(size, WorkerCount() * 8);
    std::vector<std::string> texts(blocks);
    ParallelFor(blocks, [&](std::size_t block) {
        const std::size_t first = size * block / blocks;
        const std::size_t last = size * (block + 1) / blocks;
        std::string& text = texts[block];
        text.reserve((last - first) * size * 8);
        for (std::size_t i = first; i < last; ++i) {
            for (std::size_t j = 0; j < size; ++j) {
                if (j > 0)
                    text += '\t';
                AppendFourDecimals(matrix[i * size + j], text);
            }
            text += "\r\n";
        }
    });
    std::size_t total = 0;
    for (const std::string& text : texts)
        total += text.size();
    std::string result;
    result.reserve(total);
    for (const std::string& text : texts)
        result += text;
    return result;
}

} // namespace tessaly
