// The text of the matrix files, formatted quickly and exactly, rows in parallel.
#include "builder/matrix_text.h"

#include "builder/parallel.h"
#include "data/fresh_memory.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace tessaly {

namespace {

__extension__ typedef unsigned __int128 Wide;

// Below this a value rounds to 0.0000 whatever its bits; above, to_chars' own output is used.
constexpr double kSmallest = 1e-5;
constexpr double kLargest = 1e15;

// |value| times 10^4, rounded to the nearest integer, ties to even, on its exact value: the
// value is m * 2^-shift with a 53-bit m, so m * 10^4 (at most 67 bits) is exact in 128 bits.
std::uint64_t scaledUnits(double magnitude) {
    // A normal double: (2^52 + stored mantissa) * 2^(biased exponent - 1075).
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const std::uint64_t mantissa =
        (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - static_cast<int>(bits >> 52); // 3 to 70 in the range handled here
    const Wide scaled = static_cast<Wide>(mantissa) * 10000u;
    auto units = static_cast<std::uint64_t>(scaled >> shift);
    const Wide rest = scaled & ((static_cast<Wide>(1) << shift) - 1);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    if (rest > half || (rest == half && (units & 1) != 0))
        ++units;
    return units;
}

// scaledUnits, mostly without its 128-bit steps: below 10^4, |value| * 10^4 in double precision
// is within 2^-26 of the exact product, so it rounds the same unless it lies within 10^-6 of a
// half, which leaves the decision to the exact steps.
std::uint64_t roundedUnits(double magnitude) {
    if (magnitude < 1e4) {
        const double scaled = magnitude * 1e4;
        const auto whole = static_cast<std::uint64_t>(scaled);
        const double rest = scaled - static_cast<double>(whole);
        if (std::fabs(rest - 0.5) > 1e-6)
            return whole + (rest > 0.5 ? 1 : 0);
    }
    return scaledUnits(magnitude);
}

} // namespace

std::size_t FourDecimalsRoom(double value) {
    // "-9.9999" for correlations; 15 whole digits below kLargest; the 309 digits of the largest
    // double, its sign and decimals, for the rare huge values.
    const double magnitude = std::fabs(value);
    return magnitude < 9.99995 ? 7 : magnitude < kLargest ? 21 : 330;
}

char* WriteFourDecimals(double value, char* out) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < kLargest)) // infinities, NaN and huge values: the general conversion
        return std::to_chars(out, out + FourDecimalsRoom(value), value, std::chars_format::fixed, 4)
            .ptr;
    const std::uint64_t units = magnitude < kSmallest ? 0 : roundedUnits(magnitude);
    char* p = out;
    if (value < 0 && units != 0)
        *p++ = '-';
    const std::uint64_t whole = units / 10000;
    if (whole < 10)
        *p++ = static_cast<char>('0' + whole); // correlations and most values
    else
        p = std::to_chars(p, p + 20, whole).ptr;
    const auto fraction = static_cast<unsigned>(units % 10000);
    p[0] = '.';
    p[1] = static_cast<char>('0' + fraction / 1000);
    p[2] = static_cast<char>('0' + fraction / 100 % 10);
    p[3] = static_cast<char>('0' + fraction / 10 % 10);
    p[4] = static_cast<char>('0' + fraction % 10);
    return p + 5;
}

void AppendFourDecimals(double value, std::string& text) {
    char buffer[330];
    text.append(buffer, WriteFourDecimals(value, buffer));
}

std::string FormatMatrixText(const std::vector<double>& matrix, std::size_t size) {
    // Rows are formatted in blocks, several per thread so that uneven rows even out, each into
    // memory of its own sized for its values, then copied once into the result, whose fresh
    // pages are advised large: fresh small pages are dear.
    const std::size_t blocks = std::min<std::size_t>(size, WorkerCount() * 8);
    // Blocks are not zero-filled: each byte is written before it is read.
    std::vector<std::unique_ptr<char[]>> texts(blocks);
    std::vector<std::size_t> lengths(blocks);
    ParallelFor(blocks, [&](std::size_t block) {
        const double* first = matrix.data() + size * block / blocks * size;
        const double* last = matrix.data() + size * (block + 1) / blocks * size;
        std::size_t room = 0;
        for (const double* v = first; v < last; ++v)
            room += FourDecimalsRoom(*v) + 2; // a tab, or a line end
        texts[block].reset(new char[room]);
        char* const start = texts[block].get();
        char* p = start;
        for (const double* v = first; v < last; v += size) {
            for (std::size_t j = 0; j < size; ++j) {
                p = WriteFourDecimals(v[j], p);
                *p++ = '\t';
            }
            p[-1] = '\r';
            *p++ = '\n';
        }
        lengths[block] = static_cast<std::size_t>(p - start);
    });
    std::vector<std::size_t> offsets(blocks + 1, 0);
    for (std::size_t block = 0; block < blocks; ++block)
        offsets[block + 1] = offsets[block] + lengths[block];
    std::string result;
    result.reserve(offsets[blocks]);
    AdviseLargePages(result.data(), offsets[blocks]);
    result.resize(offsets[blocks]);
    ParallelFor(blocks, [&](std::size_t block) {
        if (lengths[block] > 0)
            std::memcpy(result.data() + offsets[block], texts[block].get(), lengths[block]);
        texts[block].reset();
    });
    return result;
}

} // namespace tessaly
