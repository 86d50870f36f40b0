#include "builder/correlation.h"

#include "builder/big_buffer.h"
#include "builder/gram_kernel.h"
#include "builder/parallel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace tessaly {

namespace {

// Column blocks of the Gram products, one task each; small enough to share the work of one
// dataset among threads, large enough to keep the products efficient.
constexpr std::size_t kBlock = 192;

// Below this share of its sum of squares, the spread of a value over a pair's rows is taken
// as lost in rounding: the pair's correlation is undefined there.
constexpr double kSpreadTolerance = 1e-10;

// A column total less a part is trusted when at least this share of the total is left.
constexpr double kDirectShare = 1e-3;

// One dataset prepared for the products. Each column is shifted by a typical value (the
// median of an even sample of its values) and scaled to unit root mean square over its present
// values; missing values are 0. The shift keeps sums over subsets of rows accurate: a
// heavy-tailed column (values from 1 to 1e35) centred on its mean would leave the rows without
// its few huge values as tiny differences of large numbers.
struct Prepared {
    std::size_t rows = 0;
    BigVector z;                       // rows x q, column by column
    std::vector<double> sum, squares;  // per column, over present values
    std::vector<std::size_t> present;  // per column
    std::vector<std::int64_t> partial; // per column: its place among the incomplete, or -1
    std::vector<std::size_t> incomplete;
    // Per incomplete column, the rows where it is present or those where it is missing,
    // whichever are fewer; sums over its present rows are taken over the list or as the
    // column total less the sum over the list.
    std::vector<std::vector<std::uint32_t>> listed;
    std::vector<char> listsPresent;
    BigVector mask;            // rows x incomplete.size(): 1 present, 0 missing
    std::vector<double> gram;  // q x q, column by column, lower triangle: sum z_i z_j
    std::vector<double> cross; // 2q x incomplete.size(): sums of z and z^2 where the other is
    std::vector<double> both;  // incomplete x incomplete: rows where both are present
};

// The power of two at or above the largest magnitude: dividing by it is exact and brings every
// value into [-1, 1], so nothing overflows when squared.
double powerOfTwoAbove(double largest) {
    if (!(largest > 0) || !std::isfinite(largest))
        return 1.0;
    int exponent = 0;
    std::frexp(largest, &exponent);
    return std::ldexp(1.0, exponent);
}

// The median of up to kSample values taken at even steps through the column (all present
// values when the sampled places are all missing).
constexpr std::size_t kSample = 1023;

double typicalValue(const double* column, std::size_t n, std::vector<double>& scratch) {
    scratch.clear();
    for (std::size_t s = 0; s < kSample && s < n; ++s) {
        const double v = column[s * n / std::min(n, kSample)];
        if (!std::isnan(v))
            scratch.push_back(v);
    }
    if (scratch.empty())
        for (std::size_t i = 0; i < n; ++i)
            if (!std::isnan(column[i]))
                scratch.push_back(column[i]);
    if (scratch.empty())
        return 0.0;
    const auto middle = scratch.begin() + static_cast<std::ptrdiff_t>(scratch.size() / 2);
    std::nth_element(scratch.begin(), middle, scratch.end());
    return *middle;
}

// Scales, shifts and measures column k of data.z, which holds its raw values (NaN missing).
void prepareColumn(Prepared& data, std::size_t k, std::vector<double>& scratch) {
    const std::size_t n = data.rows;
    double* column = data.z.data() + k * n;
    double largest = 0.0;
    std::size_t present = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = column[i];
        if (!std::isnan(v)) {
            ++present;
            largest = std::max(largest, std::fabs(v));
        }
    }
    data.present[k] = present;
    const double inverse = 1.0 / powerOfTwoAbove(largest);
    const double shift = typicalValue(column, n, scratch) * inverse;
    double squares = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isnan(column[i])) {
            const double d = column[i] * inverse - shift;
            squares += d * d;
        }
    const double spread = present > 0 ? std::sqrt(squares / static_cast<double>(present)) : 0.0;
    const double scale = spread > 0 ? 1.0 / spread : 0.0;

    double* flags = nullptr;
    std::vector<std::uint32_t>* list = nullptr;
    bool listPresent = false;
    if (present < n) {
        data.partial[k] = static_cast<std::int64_t>(data.incomplete.size());
        data.incomplete.push_back(k);
        data.mask.resize(data.incomplete.size() * n);
        flags = data.mask.data() + (data.incomplete.size() - 1) * n;
        listPresent = present <= n - present;
        data.listsPresent.push_back(listPresent ? 1 : 0);
        list = &data.listed.emplace_back();
        list->reserve(listPresent ? present : n - present);
    }
    double sum = 0.0, sumSquares = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const bool missing = std::isnan(column[i]);
        column[i] = missing ? 0.0 : (column[i] * inverse - shift) * scale;
        sum += column[i];
        sumSquares += column[i] * column[i];
        if (flags) {
            flags[i] = missing ? 0.0 : 1.0;
            if (missing != listPresent)
                list->push_back(static_cast<std::uint32_t>(i));
        }
    }
    data.sum[k] = sum;
    data.squares[k] = sumSquares;
}

Prepared prepare(const DescriptorTable& table, const std::vector<std::size_t>& rows,
                 const std::vector<std::size_t>& columns) {
    const std::size_t q = columns.size();
    const std::size_t n = rows.size();
    const std::size_t width = table.columns();
    Prepared data;
    data.rows = n;
    data.present.assign(q, 0);
    data.partial.assign(q, -1);
    data.sum.assign(q, 0.0);
    data.squares.assign(q, 0.0);

    // Row by row into column by column, a band of rows at a time to keep both sides cached.
    data.z.resize(n * q);
    constexpr std::size_t kBand = 64;
    for (std::size_t first = 0; first < n; first += kBand) {
        const std::size_t last = std::min(n, first + kBand);
        for (std::size_t k = 0; k < q; ++k) {
            const std::size_t column = columns[k];
            double* out = data.z.data() + k * n;
            for (std::size_t i = first; i < last; ++i)
                out[i] = table.values[rows[i] * width + column];
        }
    }
    std::vector<double> scratch;
    scratch.reserve(std::max(kSample, n));
    for (std::size_t k = 0; k < q; ++k)
        prepareColumn(data, k, scratch);
    return data;
}

// The sums over the rows where both i and j are present, for dataset d.
struct PairSums {
    double rows, sumI, sumJ, squaresI, squaresJ, product;
};

PairSums pairSums(const Prepared& d, std::size_t q, std::size_t i, std::size_t j) {
    const std::size_t m = d.incomplete.size();
    const std::int64_t pi = d.partial[i], pj = d.partial[j];
    PairSums s{};
    s.product = i >= j ? d.gram[j * q + i] : d.gram[i * q + j];
    // sum of z_i over the rows where j is present, and so on.
    s.sumI = pj < 0 ? d.sum[i] : d.cross[static_cast<std::size_t>(pj) * 2 * q + i];
    s.squaresI = pj < 0 ? d.squares[i] : d.cross[static_cast<std::size_t>(pj) * 2 * q + q + i];
    s.sumJ = pi < 0 ? d.sum[j] : d.cross[static_cast<std::size_t>(pi) * 2 * q + j];
    s.squaresJ = pi < 0 ? d.squares[j] : d.cross[static_cast<std::size_t>(pi) * 2 * q + q + j];
    if (pi < 0 && pj < 0)
        s.rows = static_cast<double>(d.rows);
    else if (pi < 0)
        s.rows = static_cast<double>(d.present[j]);
    else if (pj < 0)
        s.rows = static_cast<double>(d.present[i]);
    else
        s.rows = d.both[static_cast<std::size_t>(pj) * m + static_cast<std::size_t>(pi)];
    return s;
}

// The correlation from the sums; false when it is undefined.
bool correlate(const PairSums& s, double& r) {
    if (s.rows < 3.0)
        return false;
    const double spreadI = s.squaresI - s.sumI * s.sumI / s.rows;
    const double spreadJ = s.squaresJ - s.sumJ * s.sumJ / s.rows;
    if (!(spreadI > kSpreadTolerance * s.squaresI) || !(spreadJ > kSpreadTolerance * s.squaresJ))
        return false;
    r = (s.product - s.sumI * s.sumJ / s.rows) / std::sqrt(spreadI * spreadJ);
    r = std::clamp(r, -1.0, 1.0);
    return true;
}

} // namespace

CorrelationSummary CorrelateDatasets(const DescriptorTable& table,
                                     const std::vector<std::vector<std::size_t>>& datasets,
                                     const std::vector<std::size_t>& columns,
                                     const Progress& progress) {
    const std::size_t q = columns.size();
    const std::size_t count = datasets.size();
    const gram::Kernels& kernels = gram::GramKernels();
    std::vector<Prepared> prepared(count);
    ParallelFor(count, [&](std::size_t d) { prepared[d] = prepare(table, datasets[d], columns); });

    // Lower triangle of every dataset's Gram matrix, by blocks of columns.
    const std::size_t blocks = (q + kBlock - 1) / kBlock;
    const std::size_t pairsPerDataset = blocks * (blocks + 1) / 2;
    for (Prepared& d : prepared)
        d.gram.assign(q * q, 0.0);
    ParallelFor(count * pairsPerDataset, [&](std::size_t task) {
        Prepared& d = prepared[task / pairsPerDataset];
        std::size_t pair = task % pairsPerDataset, bi = 0;
        while (pair > bi)
            pair -= ++bi;
        const std::size_t bj = pair;
        const std::size_t i0 = bi * kBlock, j0 = bj * kBlock;
        const std::size_t ni = std::min(kBlock, q - i0), nj = std::min(kBlock, q - j0);
        const auto n = static_cast<std::ptrdiff_t>(d.rows);
        const auto ldc = static_cast<std::ptrdiff_t>(q);
        double* c = d.gram.data() + j0 * q + i0; // rows i0.., columns j0..
        if (bi == bj)
            kernels.lowerGram(d.z.data() + i0 * d.rows, n, static_cast<std::ptrdiff_t>(ni), n, c,
                              ldc);
        else
            kernels.crossProduct(d.z.data() + i0 * d.rows, n, static_cast<std::ptrdiff_t>(ni), n,
                                 d.z.data() + j0 * d.rows, static_cast<std::ptrdiff_t>(nj), n, c,
                                 ldc);
    });

    // Sums restricted to the rows where an incomplete column is present.
    ParallelFor(count, [&](std::size_t index) {
        Prepared& d = prepared[index];
        const std::size_t m = d.incomplete.size();
        if (m == 0)
            return;
        const auto n = static_cast<std::ptrdiff_t>(d.rows);
        const auto mi = static_cast<std::ptrdiff_t>(m);
        d.cross.assign(2 * q * m, 0.0);
        for (std::size_t i = 0; i < q; ++i) {
            const double* column = d.z.data() + i * d.rows;
            for (std::size_t k = 0; k < m; ++k) {
                double sum = 0.0, squares = 0.0;
                for (const std::uint32_t r : d.listed[k]) {
                    sum += column[r];
                    squares += column[r] * column[r];
                }
                if (!d.listsPresent[k]) {
                    sum = d.sum[i] - sum;
                    squares = d.squares[i] - squares;
                    if (squares < kDirectShare * d.squares[i]) {
                        // Most of the column's weight sits on rows where k is missing (the
                        // few huge values of a heavy-tailed column, say): the difference would
                        // be lost in rounding, so sum over k's present rows directly.
                        const double* flags = d.mask.data() + k * d.rows;
                        sum = squares = 0.0;
                        for (std::size_t r = 0; r < d.rows; ++r) {
                            sum += column[r] * flags[r];
                            squares += column[r] * column[r] * flags[r];
                        }
                    }
                }
                d.cross[k * 2 * q + i] = sum;
                d.cross[k * 2 * q + q + i] = squares;
            }
        }
        d.both.assign(m * m, 0.0);
        kernels.crossProduct(d.mask.data(), n, mi, n, d.mask.data(), mi, n, d.both.data(), mi);
    });
    if (progress)
        progress("correlations done in " + std::to_string(count) +
                 (count == 1 ? " dataset" : " datasets"));

    CorrelationSummary summary;
    summary.size = q;
    summary.minimum.assign(q * q, 0.0);
    summary.mean.assign(q * q, 0.0);
    summary.maximum.assign(q * q, 0.0);
    ParallelFor(q, [&](std::size_t i) {
        for (std::size_t j = 0; j < i; ++j) {
            double low = 0.0, high = 0.0, sum = 0.0;
            std::size_t defined = 0;
            for (const Prepared& d : prepared) {
                double r = 0.0;
                if (!correlate(pairSums(d, q, i, j), r))
                    continue;
                low = defined == 0 ? r : std::min(low, r);
                high = defined == 0 ? r : std::max(high, r);
                sum += r;
                ++defined;
            }
            const double average = defined > 0 ? sum / static_cast<double>(defined) : 0.0;
            summary.minimum[i * q + j] = summary.minimum[j * q + i] = low;
            summary.mean[i * q + j] = summary.mean[j * q + i] = average;
            summary.maximum[i * q + j] = summary.maximum[j * q + i] = high;
        }
        summary.minimum[i * q + i] = summary.mean[i * q + i] = summary.maximum[i * q + i] = 1.0;
    });
    return summary;
}

} // namespace tessaly
