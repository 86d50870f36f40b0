/*
 * Checks the minimum, mean and maximum correlation that CorrelateDatasets forms over several
 * datasets, and the matrix products of the gram kernels. Tables come from makeTable, either
 * written out by hand or drawn from seeded generators, and the expected values come from hand
 * arithmetic or from reference, which recomputes one pair in one dataset slowly in long double.
 * expectShape adds what must hold for any summary, whatever its numbers. The kernels are called
 * directly and compared with exact sums first, then the chosen kernel with the baseline one.
 */
#include "builder/correlation.h"
#include "builder/data_folder_writer.h"
#include "builder/gram_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace tessaly;

using tessaly::CorrelateDatasets;
using tessaly::CorrelationSummary;
using tessaly::DescriptorTable;
using Datasets = std::vector<std::vector<std::size_t>>;

namespace {

// Stands for a missing value in a table and, as a result of reference, for a correlation that is
// undefined.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Takes the values row by row, so 8 values in 2 columns make 4 rows. The length must be a multiple
// of columns, which may not be 0, because the row count is a whole-number division.
DescriptorTable makeTable(std::size_t columns, const std::vector<double>& values) {
    DescriptorTable table;
    for (std::size_t c = 0; c < columns; ++c)
        table.symbols.push_back("D" + std::to_string(c));
    table.values.assign(values.begin(), values.end());
    table.rows = values.size() / columns;
    return table;
}

// Pearson over the rows where both are present, two-pass in long double; NaN when undefined.
double reference(const DescriptorTable& table, const std::vector<std::size_t>& rows, std::size_t i,
                 std::size_t j) {
    std::vector<long double> x, y;
    // A row counts only when both columns have a value there. The means below are therefore those
    // of the shared rows, not of the whole columns, and differ from pair to pair.
    for (const std::size_t r : rows)
        if (!std::isnan(table.At(r, i)) && !std::isnan(table.At(r, j))) {
            x.push_back(table.At(r, i));
            y.push_back(table.At(r, j));
        }
    // Two points always lie on a line and would give 1 or -1 whatever the data, so fewer than
    // three shared rows count as undefined.
    if (x.size() < 3)
        return kNaN;
    long double mx = 0, my = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        mx += x[k];
        my += y[k];
    }
    mx /= x.size();
    my /= y.size();
    long double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        sxy += (x[k] - mx) * (y[k] - my);
        sxx += (x[k] - mx) * (x[k] - mx);
        syy += (y[k] - my) * (y[k] - my);
    }
    // A column that is constant over the shared rows has no spread, and the division below would
    // be 0 / 0.
    if (sxx == 0 || syy == 0)
        return kNaN;
    // The products rely on the wide exponent of long double. With the 80-bit type of x86, two
    // columns near 1e300 give sxx * syy near 1e1200, which still fits; in double the squares alone
    // would be infinite.
    return static_cast<double>(sxy / std::sqrt(sxx * syy));
}

// What holds for any summary: square matrices, ones on the diagonal, symmetry, and the mean
// between the extremes. A failed ASSERT leaves only this function, so the calling test goes on
// after it.
void expectShape(const CorrelationSummary& s) {
    for (const auto* m : {&s.minimum, &s.mean, &s.maximum}) {
        ASSERT_EQ(m->size(), s.size * s.size);
        for (std::size_t i = 0; i < s.size; ++i) {
            EXPECT_EQ(s.At(*m, i, i), 1.0);
            for (std::size_t j = 0; j < s.size; ++j)
                EXPECT_EQ(s.At(*m, i, j), s.At(*m, j, i)) << i << "," << j;
        }
    }
    for (std::size_t k = 0; k < s.size * s.size; ++k) {
        // The slack is for rounding in the mean: in double (0.1 + 0.1 + 0.1) / 3 comes out just
        // above 0.1, so three equal correlations can have a mean slightly beyond their maximum.
        EXPECT_LE(s.minimum[k], s.mean[k] + 1e-15);
        EXPECT_LE(s.mean[k], s.maximum[k] + 1e-15);
    }
}

} // namespace

TEST(Correlation, PairwiseCompleteMinimumMeanMaximum) {
    // Two datasets of four rows. In dataset 0, D2 misses one value, so its pairs use 3 rows.
    //        D0  D1  D2
    const DescriptorTable table = makeTable(3, {
                                                   1, 2,  1,    // dataset 0
                                                   2, 1,  4,    // dataset 1
                                                   3, 6,  kNaN, // dataset 0
                                                   4, 3,  3,    // dataset 1
                                                   5, 10, 3,    // dataset 0
                                                   6, 7,  10,   // dataset 1
                                                   7, 14, 5,    // dataset 0
                                                   8, 5,  2,    // dataset 1
                                               });
    // Even rows form dataset 0 and odd rows dataset 1, so the datasets lie interleaved in the
    // table.
    const Datasets datasets{{0, 2, 4, 6}, {1, 3, 5, 7}};
    const CorrelationSummary s = CorrelateDatasets(table, datasets, {0, 1, 2});
    expectShape(s);
    // D0, D1: dataset 0 has D1 = 2 D0 (r = 1); dataset 1 centred: (-3,-1,1,3).(-3,-1,3,1) = 16
    // over sqrt(20 * 20), r = 0.8.
    EXPECT_NEAR(s.At(s.minimum, 0, 1), 0.8, 1e-12);
    // The two datasets weigh the same whatever their row counts: (1 + 0.8) / 2 = 0.9.
    EXPECT_NEAR(s.At(s.mean, 0, 1), 0.9, 1e-12);
    EXPECT_NEAR(s.At(s.maximum, 0, 1), 1.0, 1e-12);
    // D0, D2 in dataset 0 over rows 0, 4, 6 only: (1,5,7) with (1,3,5): r = 36 / sqrt(1344).
    const double r0 = 36.0 / std::sqrt(1344.0);
    const double r1 = reference(table, datasets[1], 0, 2);
    // Worked by hand: the centred products sum to 1 and the squares to 20 and 38.75, so r = 1 /
    // sqrt(775) = 0.0359. This holds reference itself to a known number before other tests lean on
    // it.
    EXPECT_NEAR(r1, 0.0359210604053550, 1e-15);
    // r0 is about 0.982 and r1 about 0.036, so dataset 0 supplies the maximum and dataset 1 the
    // minimum.
    EXPECT_NEAR(s.At(s.maximum, 0, 2), r0, 1e-12);
    EXPECT_NEAR(s.At(s.minimum, 0, 2), r1, 1e-12);
    EXPECT_NEAR(s.At(s.mean, 0, 2), (r0 + r1) / 2, 1e-12);
}

TEST(Correlation, UndefinedPairsAreLeftOutAndZeroWhenNeverDefined) {
    // D0 and D1 share only two rows in dataset 0 (undefined there) and three in dataset 1.
    // D2 and D3 share two rows in both datasets: no correlation anywhere, written as 0.
    const DescriptorTable table = makeTable(4, {
                                                   1,    kNaN, 1,    kNaN, // 0
                                                   2,    1,    2,    5,    // 1
                                                   2,    kNaN, 4,    kNaN, // 0
                                                   3,    4,    kNaN, 1,    // 1
                                                   3,    3,    kNaN, 3,    // 0
                                                   5,    2,    kNaN, 2,    // 1
                                                   4,    5,    kNaN, 4,    // 0
                                                   1,    7,    3,    kNaN, // 1
                                                   kNaN, 2,    8,    kNaN, // 1
                                               });
    const Datasets datasets{{0, 2, 4, 6}, {1, 3, 5, 7, 8}};
    const CorrelationSummary s = CorrelateDatasets(table, datasets, {0, 1, 2, 3});
    expectShape(s);
    // Both columns are present in rows 1, 3, 5 and 7 of dataset 1. Dataset 0 gives no value, so
    // minimum, mean and maximum all equal this one; counting the undefined dataset as 0 would
    // halve the mean.
    const double only = reference(table, datasets[1], 0, 1);
    ASSERT_TRUE(std::isnan(reference(table, datasets[0], 0, 1)));
    ASSERT_FALSE(std::isnan(only));
    EXPECT_NEAR(s.At(s.minimum, 0, 1), only, 1e-12);
    EXPECT_NEAR(s.At(s.mean, 0, 1), only, 1e-12);
    EXPECT_NEAR(s.At(s.maximum, 0, 1), only, 1e-12);
    // Compared exactly, because this 0 is a filler and not the result of a sum that might round.
    EXPECT_EQ(s.At(s.minimum, 2, 3), 0.0);
    EXPECT_EQ(s.At(s.mean, 2, 3), 0.0);
    EXPECT_EQ(s.At(s.maximum, 2, 3), 0.0);
}

TEST(Correlation, NoSpreadOverTheSharedRowsIsUndefined) {
    // D1 varies in the dataset, but is constant on the rows where D0 is present.
    const DescriptorTable table = makeTable(2, {1, 4, 2, 4, 3, 4, kNaN, 9});
    // The 9 in the last row gives D1 a spread over the dataset, but D0 is missing there. The
    // spread has to be judged on the first three rows, where D1 is 4 each time.
    const CorrelationSummary s = CorrelateDatasets(table, {{0, 1, 2, 3}}, {0, 1});
    EXPECT_EQ(s.At(s.mean, 0, 1), 0.0);
}

TEST(Correlation, MatchesTwoPassReferenceOnWideRangesAndManyBlocks) {
    // More columns than one product block, missing values scattered over some columns, and
    // columns whose values reach 1e35 or sit on a large offset: scaling and centring before the
    // products must keep every correlation as accurate as a two-pass sum in long double.
    const std::size_t rows = 600, columns = 230;
    // The fixed seed makes the engine repeat its numbers in each run. The distributions may turn
    // them into other values under another standard library, so the checks compare with reference
    // and not with stored results.
    std::mt19937_64 random(3);
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> unit;
    std::vector<double> values(rows * columns);
    for (std::size_t r = 0; r < rows; ++r) {
        // One draw shared by the whole row ties the columns together, so the correlations are not
        // all close to 0.
        const double common = normal(random);
        for (std::size_t c = 0; c < columns; ++c) {
            double v = 0.3 * common + normal(random);
            if (c % 7 == 1)
                v = std::exp(8.0 * v) * 1e30; // heavy-tailed, up to about 1e35 and beyond
            // Near 1e9 neighbouring doubles are about 1e-7 apart, enough for a spread of 1e-3.
            // Their squares near 1e18 are 128 apart, so products taken before centring would lose
            // the spread altogether.
            if (c % 7 == 2)
                v = 1e9 + v * 1e-3; // large offset, small spread
            // unit(random) is drawn only for the columns that pass the first test, so changing
            // that test shifts all the later random values too. Column 8 is both heavy-tailed and
            // incomplete.
            if (c % 5 == 3 && unit(random) < 0.2)
                v = kNaN;
            values[r * columns + c] = v;
        }
    }
    const DescriptorTable table = makeTable(columns, values);
    const Datasets datasets = {{}, {}, {}};
    Datasets split = datasets;
    // Rows are dealt out in turn, 200 to each dataset, so each one takes every third row of the
    // table.
    for (std::size_t r = 0; r < rows; ++r)
        split[r % 3].push_back(r);
    std::vector<std::size_t> all(columns);
    for (std::size_t c = 0; c < columns; ++c)
        all[c] = c;
    const CorrelationSummary s = CorrelateDatasets(table, split, all);
    expectShape(s);
    double worst = 0;
    for (std::size_t i = 0; i < columns; ++i)
        for (std::size_t j = 0; j < i; ++j) {
            // 2 and -2 lie outside the range of a correlation, so the first value replaces both.
            double low = 2, high = -2, sum = 0;
            for (const auto& rowsOfDataset : split) {
                const double r = reference(table, rowsOfDataset, i, j);
                low = std::min(low, r);
                high = std::max(high, r);
                sum += r;
            }
            worst = std::max({worst, std::fabs(s.At(s.minimum, i, j) - low),
                              std::fabs(s.At(s.maximum, i, j) - high),
                              std::fabs(s.At(s.mean, i, j) - sum / 3)});
        }
    EXPECT_LT(worst, 1e-9);
}

TEST(Correlation, AValueFarBeyondTheSampledOnesDoesNotOverflow) {
    // Descriptors are sized from a sample of rows; row 1 is not in it, and its 1e300 would
    // overflow when squared at the sample's size.
    const std::size_t rows = 3000;
    std::mt19937_64 random(9);
    std::normal_distribution<double> normal;
    std::vector<double> values(rows * 2);
    for (std::size_t r = 0; r < rows; ++r) {
        values[r * 2] = normal(random);
        values[r * 2 + 1] = values[r * 2] + normal(random);
    }
    // Column 1 of row 1, in a table stored row by row with two columns.
    values[1 * 2 + 1] = 1e300;
    const DescriptorTable table = makeTable(2, values);
    std::vector<std::size_t> all(rows);
    for (std::size_t r = 0; r < rows; ++r)
        all[r] = r;
    const CorrelationSummary s = CorrelateDatasets(table, {all}, {0, 1});
    const double expected = reference(table, all, 0, 1);
    // The comparison below means something only if reference survived the 1e300 itself, which
    // needs long double to hold about 1e600.
    ASSERT_TRUE(std::isfinite(expected));
    EXPECT_NEAR(s.At(s.mean, 0, 1), expected, 1e-12);
}

TEST(Correlation, InPlaceAndGatheredDatasetsAgree) {
    // Evenly spaced rows are worked on inside the table; others, and rows shared by two
    // datasets, are gathered first. A subset of the columns is chosen in both cases.
    const std::size_t rows = 90, columns = 5;
    std::mt19937_64 random(21);
    std::normal_distribution<double> normal;
    std::vector<double> values(rows * columns);
    // Every eleventh cell is missing. As 11 and the 5 columns share no factor, the gaps wander
    // through all the columns. The added column number gives each column a mean of its own.
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = k % 11 == 4 ? kNaN : normal(random) + static_cast<double>(k % columns);
    const DescriptorTable table = makeTable(columns, values);
    Datasets even(3), shuffled(3);
    for (std::size_t r = 0; r < rows; ++r)
        even[r % 3].push_back(r);
    for (std::size_t d = 0; d < 3; ++d) {
        shuffled[d] = even[d];
        // The same rows in descending order. A correlation does not depend on the order of its
        // rows, so b has to repeat a up to rounding.
        std::reverse(shuffled[d].begin(), shuffled[d].end());
    }
    // Column 1 is skipped, so positions in the summary and in the table part ways: position 1
    // means table column 2. That is why reference is given chosen[i] and not i.
    const std::vector<std::size_t> chosen{0, 2, 3};
    const CorrelationSummary a = CorrelateDatasets(table, even, chosen);
    const CorrelationSummary b = CorrelateDatasets(table, shuffled, chosen);
    // The first dataset is listed twice and counts twice, hence the mean (2 * r0 + r2) / 3
    // expected below.
    const CorrelationSummary c = CorrelateDatasets(table, {even[0], even[0], even[2]}, chosen);
    expectShape(a);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < i; ++j) {
            double low = 2, high = -2, sum = 0;
            for (const auto& rowsOfDataset : even) {
                const double r = reference(table, rowsOfDataset, chosen[i], chosen[j]);
                low = std::min(low, r);
                high = std::max(high, r);
                sum += r;
            }
            EXPECT_NEAR(a.At(a.minimum, i, j), low, 1e-12);
            EXPECT_NEAR(a.At(a.mean, i, j), sum / 3, 1e-12);
            EXPECT_NEAR(a.At(a.maximum, i, j), high, 1e-12);
            EXPECT_NEAR(b.At(b.mean, i, j), a.At(a.mean, i, j), 1e-12);
            const double r0 = reference(table, even[0], chosen[i], chosen[j]);
            const double r2 = reference(table, even[2], chosen[i], chosen[j]);
            EXPECT_NEAR(c.At(c.mean, i, j), (2 * r0 + r2) / 3, 1e-12);
        }
}

TEST(Correlation, EveryCompiledKernelGivesTheSameProducts) {
    // a is 37 descriptors by 301 molecules, column by column with a leading dimension of 40.
    namespace gram = tessaly::gram;
    // The three unused doubles after each column show up a kernel that steps by rows instead of
    // lda. 37 and 301 are odd, so a kernel working on several values at once also has to handle a
    // remainder.
    const std::ptrdiff_t rows = 37, cols = 301, lda = 40;
    std::mt19937_64 random(5);
    std::normal_distribution<double> normal;
    std::vector<double> a(static_cast<std::size_t>(lda * cols));
    for (double& v : a)
        v = normal(random);
    // Element (i, k) lies at k * lda + i, so (2, 3) is found at 122.
    const auto at = [&](std::ptrdiff_t i, std::ptrdiff_t k) {
        return static_cast<long double>(a[static_cast<std::size_t>(k * lda + i)]);
    };
    std::vector<double> lower(static_cast<std::size_t>(rows * rows), -1.0);
    std::vector<double> cross(lower.size(), -1.0);
    gram::baseline::LowerGram(a.data(), rows, cols, lda, lower.data(), rows);
    // Multiplying a by itself gives the same products as LowerGram, so one exact sum serves for
    // both checks.
    gram::baseline::CrossProduct(a.data(), rows, cols, lda, a.data(), rows, lda, cross.data(),
                                 rows);
    for (std::ptrdiff_t j = 0; j < rows; ++j)
        for (std::ptrdiff_t i = j; i < rows; ++i) {
            long double exact = 0;
            for (std::ptrdiff_t k = 0; k < cols; ++k)
                exact += at(i, k) * at(j, k);
            const auto cell = static_cast<std::size_t>(j * rows + i);
            // The products add to what c held (-1 everywhere).
            EXPECT_NEAR(lower[cell], static_cast<double>(exact) - 1.0, 1e-10);
            EXPECT_NEAR(cross[cell], static_cast<double>(exact) - 1.0, 1e-10);
        }
    // Index 37 is row 0 of column 1, just above the diagonal of a result stored column by column.
    EXPECT_EQ(lower[1 * rows + 0], -1.0) << "the upper triangle is left alone";

    const gram::Kernels& chosen = gram::GramKernels();
#if defined(__x86_64__)
    __builtin_cpu_init();
    // Leaving the baseline is demanded only of a processor with both AVX2 and FMA; elsewhere the
    // baseline is an acceptable choice.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        EXPECT_STRNE(chosen.instructionSet, "baseline") << "the wider compilations are linked in";
    }
#endif
    std::vector<double> lower2(lower.size(), -1.0), cross2(cross.size(), -1.0);
    chosen.lowerGram(a.data(), rows, cols, lda, lower2.data(), rows);
    chosen.crossProduct(a.data(), rows, cols, lda, a.data(), rows, lda, cross2.data(), rows);
    // Kernels may add in another order, and a fused multiply-add rounds once instead of twice, so
    // the results agree closely but not bit for bit. The loop covers the whole square, so the
    // chosen lowerGram also has to treat the upper triangle as the baseline does.
    for (std::size_t k = 0; k < lower.size(); ++k) {
        EXPECT_NEAR(lower2[k], lower[k], 1e-10) << chosen.instructionSet;
        EXPECT_NEAR(cross2[k], cross[k], 1e-10) << chosen.instructionSet;
    }
}

TEST(Correlation, ProportionalColumnsAtTheEndsOfTheDoubleRange) {
    // Column 1 is column 0 times a factor, column 2 is column 0 reversed; each column is put at
    // its own magnitude, from near the largest double down to subnormal values.
    struct Case {
        double scale0, scale1, scale2;
    };
    // The large scales just fit: x reaches 25/13, giving about 1.77e308 at 9.2e307, and 2 - x
    // reaches 1.05, giving about 1.785e308 at 1.7e308, below the largest double of about
    // 1.797e308. At the other end, 1e-170 squared would vanish to 0 without scaling.
    const Case cases[] = {
        {9.2e307, 1e307, 1.7e308}, {1e-161, 1e-170, 1e-200}, {1e-300, 1e300, 1.0},
        {1e-310, 1e-315, 1e-305},  {9.2e307, 1e-320, 3.0},
    };
    const std::size_t rows = 40;
    for (const Case& c : cases) {
        std::vector<double> values(rows * 3);
        for (std::size_t r = 0; r < rows; ++r) {
            const double x =
                1.0 + static_cast<double>((r * 7) % 13) / 13.0 - (r % 2 == 0 ? 0.05 : 0.0);
            values[r * 3] = x * c.scale0;
            values[r * 3 + 1] = x * c.scale1;
            values[r * 3 + 2] = (2.0 - x) * c.scale2;
        }
        const DescriptorTable table = makeTable(3, values);
        Datasets split(2);
        for (std::size_t r = 0; r < rows; ++r)
            split[r % 2].push_back(r);
        const CorrelationSummary s = CorrelateDatasets(table, split, {0, 1, 2});
        for (const auto* m : {&s.minimum, &s.mean, &s.maximum}) {
            // Compared as written text, which allows an error of about 0.00005. Near 1e-320
            // doubles are about 5e-324 apart, so the values keep only some three digits and the
            // exact proportion is already lost in the table.
            EXPECT_EQ(tessaly::FormatValue(s.At(*m, 0, 1)), "1.0000")
                << c.scale0 << " " << c.scale1;
            EXPECT_EQ(tessaly::FormatValue(s.At(*m, 0, 2)), "-1.0000")
                << c.scale0 << " " << c.scale2;
        }
    }
}

TEST(Correlation, RandomTablesOfAnyMagnitudeMatchTheReference) {
    // Random tables whose columns each sit at a random power of ten over the whole range of
    // finite doubles, some sharing a common factor, some with an offset or missing values.
    std::mt19937_64 random(77);
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> unit;
    std::uniform_int_distribution<int> decade(-318, 307);
    double worst = 0;
    for (int round = 0; round < 30; ++round) {
        // 5 to 204 rows and 2 to 13 columns. The smallest tables matter: 5 rows in 3 datasets
        // leave 2, 2 and 1, too few for any correlation.
        const std::size_t rows = 5 + random() % 200, columns = 2 + random() % 12;
        std::vector<double> scale(columns), offset(columns);
        for (std::size_t c = 0; c < columns; ++c) {
            scale[c] = std::pow(10.0, decade(random)) * (1.0 + unit(random));
            offset[c] = unit(random) < 0.2 ? 100.0 * normal(random) : 0.0;
        }
        std::vector<double> values(rows * columns);
        for (std::size_t r = 0; r < rows; ++r) {
            const double common = normal(random);
            for (std::size_t c = 0; c < columns; ++c) {
                // Every third column is the common factor alone, so columns 0 and 3 differ only in
                // scale and offset and correlate at 1; the others carry noise of their own.
                const double v = offset[c] + (c % 3 == 0 ? common : common + normal(random));
                values[r * columns + c] = unit(random) < 0.1 ? kNaN : v * scale[c];
            }
        }
        const DescriptorTable table = makeTable(columns, values);
        const std::size_t datasets = 1 + random() % 3;
        Datasets split(datasets);
        for (std::size_t r = 0; r < rows; ++r)
            split[r % datasets].push_back(r);
        std::vector<std::size_t> all(columns);
        for (std::size_t c = 0; c < columns; ++c)
            all[c] = c;
        const CorrelationSummary s = CorrelateDatasets(table, split, all);
        for (std::size_t i = 0; i < columns; ++i)
            for (std::size_t j = 0; j < i; ++j) {
                double sum = 0;
                std::size_t defined = 0;
                for (const auto& rowsOfDataset : split) {
                    const double r = reference(table, rowsOfDataset, i, j);
                    if (!std::isnan(r)) {
                        sum += r;
                        ++defined;
                    }
                }
                // Only the datasets that define the pair enter the mean, and a pair defined in
                // none is expected as 0, the rule the hand-made tables above check on single
                // pairs.
                const double expected = defined > 0 ? sum / static_cast<double>(defined) : 0.0;
                const double error = std::fabs(s.At(s.mean, i, j) - expected);
                EXPECT_LT(error, 1e-9) << "round " << round << " pair " << i << "," << j;
                worst = std::max(worst, error);
            }
    }
    EXPECT_LT(worst, 1e-9);
}
