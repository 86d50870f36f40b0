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

// Blocks of descriptors for the Gram products, one task each: small enough to share one
// dataset's work among threads, large enough to keep the products efficient.
constexpr std::size_t kBlock = 256;

// Below this share of its sum of squares, the spread of a value over a pair's rows is taken
// as lost in rounding: the pair's correlation is undefined there.
constexpr double kSpreadTolerance = 1e-10;

// A descriptor total less a part is trusted when at least this share of the total is left.
constexpr double kDirectShare = 1e-3;

// Values sampled per descriptor to find a typical value.
constexpr std::size_t kSample = 1023;

// One dataset prepared for the products. Its rows lie at equal steps in memory: in the table
// itself when the dataset's rows are evenly spaced there (a round-robin split), else gathered
// into a buffer of its own. Row r holds in its first q places the chosen descriptors, each
// scaled into [-1, 1] by a power of two and shifted by a typical value (the median of an even
// sample of its values); missing values are 0. Seen column by column, the rows form a q x rows
// matrix. The shift keeps sums over subsets of rows accurate: a heavy-tailed descriptor
// (values from 1 to 1e35) centred on its mean would leave the rows without its few huge values
// as tiny differences of large numbers.
struct Prepared {
    std::size_t rows = 0;
    double* base = nullptr;
    std::size_t step = 0;              // doubles from one row to the next
    BigVector own;                     // the rows, when gathered
    std::vector<double> sum, squares;  // per descriptor, over present values
    std::vector<std::size_t> present;  // per descriptor
    std::vector<std::int64_t> partial; // per descriptor: its place among the incomplete, or -1
    std::vector<std::size_t> incomplete;
    // Per incomplete descriptor, the rows where it is present or those where it is missing,
    // whichever are fewer; sums over its present rows are taken over the list or as the
    // total less the sum over the list.
    std::vector<std::vector<std::uint32_t>> listed;
    std::vector<char> listsPresent;
    BigVector flags;           // rows x incomplete, row by row: 1 present, 0 missing
    std::vector<double> gram;  // q x q, column by column, lower triangle: sum z_i z_j
    std::vector<double> cross; // 2q x incomplete.size(): sums of z and z^2 where the other is
    std::vector<double> both;  // incomplete x incomplete: rows where both are present

    double* row(std::size_t r) const { return base + r * step; }
    std::ptrdiff_t stride() const { return static_cast<std::ptrdiff_t>(step); }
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

// The median of the present values among up to kSample rows at even steps (of all present
// values of a descriptor whose sampled values are all missing), and their largest magnitude;
// columns[k] is read.
std::vector<double> typicalValues(const Prepared& data, const std::vector<std::size_t>& columns,
                                  std::vector<double>& largest) {
    const std::size_t q = columns.size(), n = data.rows;
    const std::size_t samples = std::min(n, kSample);
    std::vector<double> sample(samples * q);
    for (std::size_t s = 0; s < samples; ++s) {
        const double* row = data.row(s * n / samples);
        for (std::size_t k = 0; k < q; ++k)
            sample[k * samples + s] = row[columns[k]];
    }
    std::vector<double> typical(q, 0.0), values;
    for (std::size_t k = 0; k < q; ++k) {
        values.clear();
        for (std::size_t s = 0; s < samples; ++s)
            if (!std::isnan(sample[k * samples + s]))
                values.push_back(sample[k * samples + s]);
        if (values.empty())
            for (std::size_t r = 0; r < n; ++r)
                if (!std::isnan(data.row(r)[columns[k]]))
                    values.push_back(data.row(r)[columns[k]]);
        if (values.empty())
            continue;
        for (const double v : values)
            largest[k] = std::max(largest[k], std::fabs(v));
        const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        typical[k] = *middle;
    }
    return typical;
}

// Shapes the rows in place: row[k] := the shaped value of row[columns[k]] (columns ascend, so
// no value is overwritten before it is read), NaN for a missing one. Sums per descriptor on
// the way; returns which rows miss a value.
std::vector<char> shapeRows(Prepared& data, const std::vector<std::size_t>& columns) {
    const std::size_t q = columns.size(), n = data.rows;
    // Sized from the sample, never enlarged (so a product cannot overflow); a descriptor with
    // values far beyond its sample is sized down afterwards.
    std::vector<double> largest(q, 0.0), inverse(q), shift(q);
    const std::vector<double> typical = typicalValues(data, columns, largest);
    for (std::size_t k = 0; k < q; ++k) {
        inverse[k] = std::min(1.0, 1.0 / powerOfTwoAbove(largest[k]));
        shift[k] = typical[k] * inverse[k]; // exact: a power of two
    }
    // Missing values make a descriptor's sums NaN here; those are summed again below.
    data.sum.assign(q, 0.0);
    data.squares.assign(q, 0.0);
    double* sum = data.sum.data();
    double* squares = data.squares.data();
    bool identity = true;
    for (std::size_t k = 0; k < q && identity; ++k)
        identity = columns[k] == k;
    std::vector<char> rowMisses(n, 0);
    for (std::size_t r = 0; r < n; ++r) {
        double* row = data.row(r);
        if (identity) {
            for (std::size_t k = 0; k < q; ++k) {
                const double z = row[k] * inverse[k] - shift[k]; // NaN stays NaN
                row[k] = z;
                sum[k] += z;
                squares[k] += z * z;
            }
        } else {
            for (std::size_t k = 0; k < q; ++k) {
                const double z = row[columns[k]] * inverse[k] - shift[k];
                row[k] = z;
                sum[k] += z;
                squares[k] += z * z;
            }
        }
        bool misses = false;
        for (std::size_t k = 0; k < q; ++k)
            misses |= row[k] != row[k];
        rowMisses[r] = misses ? 1 : 0;
    }
    data.present.assign(q, n);
    for (std::size_t k = 0; k < q; ++k) {
        // Squares up to 2^1000 mean every value is within 2^500: nothing overflowed.
        if (squares[k] <= 0x1p1000)
            continue;
        double peak = 0.0;
        std::size_t present = 0;
        for (std::size_t r = 0; r < n; ++r) {
            const double z = data.row(r)[k];
            if (z == z) {
                peak = std::max(peak, std::fabs(z));
                ++present;
            }
        }
        data.present[k] = present;
        if (peak <= 0x1p500) {
            // Not too large, only missing values: sum the present ones.
            sum[k] = squares[k] = 0.0;
            for (std::size_t r = 0; r < n; ++r) {
                const double z = data.row(r)[k];
                if (z == z) {
                    sum[k] += z;
                    squares[k] += z * z;
                }
            }
            continue;
        }
        // Values far beyond the sample: scale the descriptor down by a power of two. Halving
        // steps are exact, so the values are those a smaller power of two would have given.
        const double scale = 1.0 / powerOfTwoAbove(peak);
        sum[k] = squares[k] = 0.0;
        for (std::size_t r = 0; r < n; ++r) {
            double& z = data.row(r)[k];
            z *= scale;
            if (z == z) {
                sum[k] += z;
                squares[k] += z * z;
            }
        }
    }
    return rowMisses;
}

// Prepares a dataset whose rows are at base, step doubles apart (values of the table's
// layout, modified in place).
void prepare(Prepared& data, const std::vector<std::size_t>& columns) {
    const std::size_t q = columns.size(), n = data.rows;
    data.partial.assign(q, -1);
    const std::vector<char> rowMisses = shapeRows(data, columns);

    // The incomplete descriptors: which rows hold them, and 0 for every missing value.
    for (std::size_t k = 0; k < q; ++k) {
        if (data.present[k] == n)
            continue;
        const bool listPresent = data.present[k] <= n - data.present[k];
        data.partial[k] = static_cast<std::int64_t>(data.incomplete.size());
        data.incomplete.push_back(k);
        data.listsPresent.push_back(listPresent ? 1 : 0);
        data.listed.emplace_back().reserve(listPresent ? data.present[k] : n - data.present[k]);
    }
    const std::size_t m = data.incomplete.size();
    data.flags.assign(n * m, 1.0);
    for (std::size_t r = 0; r < n; ++r) {
        double* row = data.row(r);
        for (std::size_t t = 0; t < m; ++t) {
            const bool missing = rowMisses[r] && std::isnan(row[data.incomplete[t]]);
            if (missing)
                data.flags[r * m + t] = 0.0;
            if (missing != static_cast<bool>(data.listsPresent[t]))
                data.listed[t].push_back(static_cast<std::uint32_t>(r));
        }
        if (rowMisses[r])
            for (std::size_t k = 0; k < q; ++k)
                row[k] = row[k] == row[k] ? row[k] : 0.0;
    }
}

// Where each dataset's rows lie: in the table when they are evenly spaced there and shared
// with no other dataset, else gathered into a buffer of the dataset's own.
std::vector<Prepared> locate(DescriptorTable& table,
                             const std::vector<std::vector<std::size_t>>& datasets,
                             const std::vector<std::size_t>& columns) {
    const std::size_t width = table.columns();
    std::vector<Prepared> prepared(datasets.size());
    std::vector<char> taken(table.rows, 0);
    for (std::size_t d = 0; d < datasets.size(); ++d) {
        const std::vector<std::size_t>& rows = datasets[d];
        Prepared& data = prepared[d];
        data.rows = rows.size();
        // Ascending rows at one spacing; the spacing of a single row does not matter.
        std::size_t spacing = 1;
        if (rows.size() > 1)
            spacing = rows[1] > rows[0] ? rows[1] - rows[0] : 0;
        bool inPlace = spacing > 0 && !rows.empty();
        for (std::size_t i = 0; i < rows.size() && inPlace; ++i)
            inPlace = rows[i] == rows[0] + i * spacing && !taken[rows[i]];
        if (inPlace) {
            for (const std::size_t row : rows)
                taken[row] = 1;
            data.base = table.values.data() + rows[0] * width;
            data.step = spacing * width;
        }
    }
    ParallelFor(datasets.size(), [&](std::size_t d) {
        Prepared& data = prepared[d];
        if (data.base != nullptr)
            return;
        const std::size_t q = columns.size();
        data.own.resize(std::max<std::size_t>(data.rows * q, 1));
        data.base = data.own.data();
        data.step = std::max<std::size_t>(q, 1);
        for (std::size_t r = 0; r < data.rows; ++r) {
            const double* source = table.values.data() + datasets[d][r] * width;
            for (std::size_t k = 0; k < q; ++k)
                data.base[r * data.step + k] = source[columns[k]];
        }
    });
    return prepared;
}

// Sums of z and z^2 of every descriptor over the rows where incomplete descriptor t is present.
void crossSums(Prepared& d, std::size_t q) {
    const std::size_t m = d.incomplete.size();
    d.cross.assign(2 * q * m, 0.0);
    std::vector<double> sum(q), squares(q);
    for (std::size_t t = 0; t < m; ++t) {
        std::fill(sum.begin(), sum.end(), 0.0);
        std::fill(squares.begin(), squares.end(), 0.0);
        for (const std::uint32_t r : d.listed[t]) {
            const double* row = d.row(r);
            for (std::size_t i = 0; i < q; ++i) {
                sum[i] += row[i];
                squares[i] += row[i] * row[i];
            }
        }
        for (std::size_t i = 0; i < q; ++i) {
            if (!d.listsPresent[t]) {
                sum[i] = d.sum[i] - sum[i];
                squares[i] = d.squares[i] - squares[i];
                if (squares[i] < kDirectShare * d.squares[i]) {
                    // Most of descriptor i's weight sits on rows where t is missing (the few
                    // huge values of a heavy-tailed descriptor, say): the difference would be
                    // lost in rounding, so sum over t's present rows directly.
                    sum[i] = squares[i] = 0.0;
                    for (std::size_t r = 0; r < d.rows; ++r) {
                        const double z = d.row(r)[i] * d.flags[r * m + t];
                        sum[i] += z;
                        squares[i] += z * z;
                    }
                }
            }
            d.cross[t * 2 * q + i] = sum[i];
            d.cross[t * 2 * q + q + i] = squares[i];
        }
    }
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

CorrelationSummary CorrelateDatasets(DescriptorTable& table,
                                     const std::vector<std::vector<std::size_t>>& datasets,
                                     const std::vector<std::size_t>& columns,
                                     const Progress& progress) {
    const std::size_t q = columns.size();
    const std::size_t count = datasets.size();
    const gram::Kernels& kernels = gram::GramKernels();
    std::vector<Prepared> prepared = locate(table, datasets, columns);
    std::vector<std::size_t> identity(q);
    for (std::size_t k = 0; k < q; ++k)
        identity[k] = k;
    ParallelFor(count, [&](std::size_t d) {
        prepare(prepared[d], prepared[d].own.empty() ? columns : identity);
    });
    // Lower triangle of every dataset's Gram matrix: whole when there are datasets enough to
    // keep every thread busy, else by blocks of descriptors.
    const std::size_t block = count >= WorkerCount() ? std::max<std::size_t>(q, 1) : kBlock;
    const std::size_t blocks = (q + block - 1) / block;
    const std::size_t pairsPerDataset = blocks * (blocks + 1) / 2;
    for (Prepared& d : prepared)
        d.gram.assign(q * q, 0.0);
    const auto ld = static_cast<std::ptrdiff_t>(q);
    ParallelFor(count * pairsPerDataset + count, [&](std::size_t task) {
        if (task >= count * pairsPerDataset) {
            // The sums over the rows where an incomplete descriptor is present.
            Prepared& d = prepared[task - count * pairsPerDataset];
            const auto m = static_cast<std::ptrdiff_t>(d.incomplete.size());
            if (m == 0)
                return;
            crossSums(d, q);
            d.both.assign(d.incomplete.size() * d.incomplete.size(), 0.0);
            kernels.crossProduct(d.flags.data(), m, static_cast<std::ptrdiff_t>(d.rows), m,
                                 d.flags.data(), m, m, d.both.data(), m);
            return;
        }
        Prepared& d = prepared[task / pairsPerDataset];
        std::size_t pair = task % pairsPerDataset, bi = 0;
        while (pair > bi)
            pair -= ++bi;
        const std::size_t bj = pair;
        const std::size_t i0 = bi * block, j0 = bj * block;
        const auto ni = static_cast<std::ptrdiff_t>(std::min(block, q - i0));
        const auto nj = static_cast<std::ptrdiff_t>(std::min(block, q - j0));
        const auto n = static_cast<std::ptrdiff_t>(d.rows);
        double* c = d.gram.data() + j0 * q + i0; // rows i0.., columns j0..
        if (bi == bj)
            kernels.lowerGram(d.base + i0, ni, n, d.stride(), c, ld);
        else
            kernels.crossProduct(d.base + i0, ni, n, d.stride(), d.base + j0, nj, d.stride(), c,
                                 ld);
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
