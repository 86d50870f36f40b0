#include "builder/data_folder_writer.h"
#include "builder/matrix_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace tessaly;

using tessaly::AppendFourDecimals;
using tessaly::FormatValue;

namespace {

std::string fast(double value) {
    std::string text;
    AppendFourDecimals(value, text);
    return text;
}

} // namespace

// Every 4-decimal value from -2 to 2 and the halves between them, each with its neighbours
// (the halves are where rounding decides), and the exact ties (odd multiples of 1/32).
TEST(MatrixText, FourDecimalValuesAndTheirHalvesAreWrittenAsFormatValueWritesThem) {
    for (int k = -20000; k <= 20000; ++k) {
        // Halves, and just past the 10^-6 where the double-precision shortcut takes over.
        for (const double centre :
             {k / 1e4, (k + 0.5) / 1e4, (k + 0.5 - 1.1e-6) / 1e4, (k + 0.5 + 1.1e-6) / 1e4}) {
            double value = std::nextafter(std::nextafter(centre, -3.0), -3.0);
            for (int step = 0; step < 5; ++step, value = std::nextafter(value, 3.0))
                ASSERT_EQ(fast(value), FormatValue(value)) << value;
        }
    }
    for (int m = -64; m <= 64; ++m)
        ASSERT_EQ(fast(m / 32.0 + m / 1024.0), FormatValue(m / 32.0 + m / 1024.0));
    for (int m = -63; m <= 63; m += 2)
        ASSERT_EQ(fast(m / 32.0), FormatValue(m / 32.0)) << m;
}

TEST(MatrixText, RandomDoublesAreWrittenAsFormatValueWritesThem) {
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> correlation(-1.0, 1.0);
    for (int i = 0; i < 2000000; ++i) {
        const double value = correlation(random);
        ASSERT_EQ(fast(value), FormatValue(value)) << value;
    }
    // Any bits: tiny, huge, subnormal, infinite and NaN values as well. FormatValue's buffer
    // holds values below 10^50 at least; larger ones are compared with printf's exact digits.
    char wide[400];
    for (int i = 0; i < 200000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (std::isfinite(value) && std::fabs(value) >= 1e50) {
            std::snprintf(wide, sizeof wide, "%.4f", value);
            ASSERT_EQ(fast(value), wide) << value;
        } else {
            ASSERT_EQ(fast(value), FormatValue(value)) << value;
        }
    }
    for (const double value :
         {0.0, -0.0, 1e-5, -1e-5, 4.9999e-5, 5e-5, -5e-5, 1e15, -1e15, 9.99999999999999e14,
          std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
          std::numeric_limits<double>::denorm_min()})
        EXPECT_EQ(fast(value), FormatValue(value)) << value;
}

TEST(MatrixText, RowsFormattedInParallelAreTheRowsInOrder) {
    for (const std::size_t n : {1u, 2u, 3u, 61u}) {
        std::vector<double> matrix(n * n);
        for (std::size_t i = 0; i < matrix.size(); ++i)
            matrix[i] = std::sin(static_cast<double>(i)) * (i % 7 == 0 ? 1e6 : 1.0);
        std::string expected;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                expected += FormatValue(matrix[i * n + j]) + (j + 1 < n ? "\t" : "\r\n");
        EXPECT_EQ(tessaly::FormatMatrixText(matrix, n), expected);
    }
    EXPECT_EQ(tessaly::FormatMatrixText({}, 0), "");
}
