// Per-dataset sums of every pair over the rows both have, batch by batch.
#include "builder/pairwise_sums.h"

#include "builder/gram_kernel.h"
#include "builder/parallel.h"

#include <algorithm>
#include <cmath>

namespace tessaly {

namespace {

// Below this share of its sum of squares, the spread of a value over a pair's rows is taken
// as lost in rounding: the pair's correlation is undefined there.
constexpr double kSpreadTolerance = 1e-10;

// The exponent of the power of two that brings the largest magnitude into [0.5, 1): dividing by
// it is exact, so nothing overflows when squared and tiny values do not underflow. It is kept
// within what a double's power of two can hold, so the factor itself stays finite and nonzero.
int scaleExponent(double largest) {
    // The negated test also catches NaN. Zero, NaN and infinity give exponent 0, a factor of 1, so
    // such a descriptor is left unscaled.
    if (!(largest > 0) || !std::isfinite(largest))
        return 0;
    int exponent = 0;
    std::frexp(largest, &exponent);
    // A subnormal maximum has an exponent down to -1073, and 2^1073 would overflow to infinity,
    // hence the lower bound. At the upper bound 2^-1024 is subnormal but still exact.
    return std::clamp(exponent, -1020, 1024);
}

} // namespace

// With largest 6, frexp gives exponent 3, so inverse is 1/8. With typical 5 the shift is 0.625,
// and the value 6 enters the sums as 0.75 - 0.625 = 0.125.
ColumnShape ShapeFor(double largest, double typical) {
    ColumnShape shape;
    shape.inverse = std::ldexp(1.0, -scaleExponent(largest));
    shape.shift = typical * shape.inverse; // exact: a power of two
    return shape;
}

// Keeps the values at even places, which are those a doubled stride would have taken. Add tests
// the stride as a bit mask, so it must stay a power of two. After 1024 values 512 are left and the
// stride is 2.
void TypicalSample::halve() {
    for (std::size_t i = 0; i < values_.size() / 2; ++i)
        values_[i] = values_[2 * i];
    values_.resize(values_.size() / 2);
    stride_ *= 2;
}

// Works on a copy because nth_element reorders, while the order of values_ matters to halve(). For
// an even number of values it is the upper middle one: 1, 2, 3, 4 gives 3. Without values it is 0.
double TypicalSample::Median() const {
    if (values_.empty())
        return 0.0;
    std::vector<double> values = values_;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// incomplete needs an entry for each shape. A block of 0 is raised to 1, since TaskCount and
// RunTask divide by it.
DatasetSums::DatasetSums(const std::vector<ColumnShape>& shapes,
                         const std::vector<char>& incomplete, std::size_t block)
    : block_(std::max<std::size_t>(block, 1)) {
    const std::size_t q = shapes.size();
    for (const ColumnShape& shape : shapes) {
        inverses_.push_back(shape.inverse);
        shifts_.push_back(shape.shift);
    }
    partial_.assign(q, -1);
    for (std::size_t k = 0; k < q; ++k)
        if (incomplete[k]) {
            // partial_ and incomplete_ are inverse to each other: with descriptors 1 and 3 of four
            // incomplete, partial_ is -1, 0, -1, 1 and incomplete_ is 1, 3.
            partial_[k] = static_cast<std::int64_t>(incomplete_.size());
            incomplete_.push_back(k);
        }
    const std::size_t m = incomplete_.size();
    sum_.assign(q, 0.0);
    squares_.assign(q, 0.0);
    present_.assign(q, 0.0);
    gram_.assign(q * q, 0.0);
    cross_.assign(2 * q * m, 0.0);
    both_.assign(m * m, 0.0);
}

// Adds the batch to the row count and the per-descriptor sums at once, while gram_, cross_ and
// both_ follow in RunTask. Correlations are therefore consistent only after all tasks of the batch
// have run.
void DatasetSums::Shape(const std::vector<const double*>& rows,
                        const std::vector<std::size_t>& columns) {
    const std::size_t q = inverses_.size(), m = incomplete_.size();
    const std::size_t width = m > 0 ? 2 * q : q;
    batchRows_ = rows.size();
    rows_ += batchRows_;
    batch_.resize(std::max<std::size_t>(batchRows_ * width, 1));
    flags_.resize(std::max<std::size_t>(batchRows_ * m, 1));
    // Distinct arrays, so that the per-value loop runs on vectors.
    double* __restrict sum = sum_.data();
    double* __restrict squares = squares_.data();
    double* __restrict present = present_.data();
    const double* __restrict inverse = inverses_.data();
    const double* __restrict shift = shifts_.data();
    for (std::size_t r = 0; r < batchRows_; ++r) {
        const double* source = rows[r];
        double* __restrict z = batch_.data() + r * width;
        for (std::size_t k = 0; k < q; ++k)
            z[k] = source[columns[k]];
        for (std::size_t k = 0; k < q; ++k) {
            const double v = z[k];
            // v - v is 0 for a finite value and NaN for an infinity or NaN. A missing value
            // becomes z = 0, so it adds nothing to the sums or to a product.
            const bool finite = v - v == 0.0;
            const double shaped = finite ? v * inverse[k] - shift[k] : 0.0;
            z[k] = shaped;
            sum[k] += shaped;
            squares[k] += shaped * shaped;
            present[k] += finite ? 1.0 : 0.0;
        }
        if (m == 0)
            continue;
        // z^2 stands beside z in the same row, so that one product with the flags yields both sums
        // for cross_.
        for (std::size_t k = 0; k < q; ++k)
            z[q + k] = z[k] * z[k];
        double* flags = flags_.data() + r * m;
        // The flags come from the source values, because in z a missing value looks the same as
        // one equal to the shift.
        for (std::size_t t = 0; t < m; ++t) {
            const double v = source[columns[incomplete_[t]]];
            flags[t] = v - v == 0.0 ? 1.0 : 0.0;
        }
    }
}

std::vector<char> DatasetSums::Incomplete() const {
    std::vector<char> incomplete(partial_.size());
    for (std::size_t k = 0; k < partial_.size(); ++k)
        incomplete[k] = partial_[k] >= 0 ? 1 : 0;
    return incomplete;
}

// One task for each pair of blocks with bj <= bi, plus one for the presence flags if some
// descriptor is incomplete. 600 descriptors in blocks of 256 make 3 blocks and 6 tasks, or 7 with
// the flags.
std::size_t DatasetSums::TaskCount() const {
    const std::size_t blocks = (inverses_.size() + block_ - 1) / block_;
    return blocks * (blocks + 1) / 2 + (incomplete_.empty() ? 0 : 1);
}

void DatasetSums::RunTask(std::size_t task) {
    const gram::Kernels& kernels = gram::GramKernels();
    const std::size_t q = inverses_.size(), m = incomplete_.size();
    const auto width = static_cast<std::ptrdiff_t>(m > 0 ? 2 * q : q);
    const auto n = static_cast<std::ptrdiff_t>(batchRows_);
    if (n == 0)
        return;
    const std::size_t blocks = (q + block_ - 1) / block_;
    if (task == blocks * (blocks + 1) / 2) {
        // Sums of z and z^2 where each incomplete descriptor is present, and rows with both.
        const auto mm = static_cast<std::ptrdiff_t>(m);
        kernels.crossProduct(batch_.data(), 2 * static_cast<std::ptrdiff_t>(q), n, width,
                             flags_.data(), mm, mm, cross_.data(),
                             2 * static_cast<std::ptrdiff_t>(q));
        kernels.crossProduct(flags_.data(), mm, n, mm, flags_.data(), mm, mm, both_.data(), mm);
        return;
    }
    // Unfolds the task number into a block row and column of the lower triangle: 0 is (0,0), 1 is
    // (1,0), 2 is (1,1). Task 4 goes 4 - 1 = 3, then 3 - 2 = 1, which gives block (2,1).
    std::size_t pair = task, bi = 0;
    while (pair > bi)
        pair -= ++bi;
    const std::size_t bj = pair;
    const std::size_t i0 = bi * block_, j0 = bj * block_;
    const std::size_t ni = std::min(block_, q - i0), nj = std::min(block_, q - j0);
    // The products add into the sums in place: tasks own disjoint blocks of them.
    const auto ldg = static_cast<std::ptrdiff_t>(q);
    double* sums = gram_.data() + j0 * q + i0;
    if (bi == bj)
        kernels.lowerGram(batch_.data() + i0, static_cast<std::ptrdiff_t>(ni), n, width, sums, ldg);
    else
        kernels.crossProduct(batch_.data() + i0, static_cast<std::ptrdiff_t>(ni), n, width,
                             batch_.data() + j0, static_cast<std::ptrdiff_t>(nj), width, sums, ldg);
}

// A complete descriptor is present in all rows, so the count is that of the other one. Only when
// both are incomplete is the counted matrix both_ needed.
double DatasetSums::RowsWithBoth(std::size_t i, std::size_t j) const {
    const std::int64_t pi = partial_[i], pj = partial_[j];
    if (pi < 0 && pj < 0)
        return static_cast<double>(rows_);
    if (pi < 0)
        return present_[j];
    if (pj < 0)
        return present_[i];
    return both_[static_cast<std::size_t>(pj) * incomplete_.size() + static_cast<std::size_t>(pi)];
}

// Packs the lower triangle as Add unpacks it: for three descriptors (0,0), (1,0), (2,0), (1,1),
// (2,1), (2,2). Correlations given through SetCorrelation are not part of the totals.
DatasetSums::Totals DatasetSums::Save() const {
    const std::size_t q = inverses_.size();
    Totals totals{rows_, sum_, squares_, present_, {}, cross_, both_};
    totals.gram.reserve(q * (q + 1) / 2);
    for (std::size_t j = 0; j < q; ++j)
        totals.gram.insert(totals.gram.end(),
                           gram_.begin() + static_cast<std::ptrdiff_t>(j * q + j),
                           gram_.begin() + static_cast<std::ptrdiff_t>(j * q + q));
    return totals;
}

bool DatasetSums::Add(const Totals& other) {
    const std::size_t q = inverses_.size();
    // The sizes are all compared before the first addition, so these sums are unchanged when the
    // answer is false. Equal shapes cannot be seen from the totals and are up to the caller.
    if (other.sum.size() != q || other.squares.size() != q || other.present.size() != q ||
        other.gram.size() != q * (q + 1) / 2 || other.cross.size() != cross_.size() ||
        other.both.size() != both_.size())
        return false;
    const auto add = [](std::vector<double>& to, const std::vector<double>& from) {
        for (std::size_t k = 0; k < to.size(); ++k)
            to[k] += from[k];
    };
    rows_ += static_cast<std::size_t>(other.rows);
    add(sum_, other.sum);
    add(squares_, other.squares);
    add(present_, other.present);
    add(cross_, other.cross);
    add(both_, other.both);
    std::size_t at = 0;
    for (std::size_t j = 0; j < q; ++j)
        for (std::size_t i = j; i < q; ++i)
            gram_[j * q + i] += other.gram[at++];
    return true;
}

void DatasetSums::SetCorrelation(std::size_t i, std::size_t j, std::optional<double> r) {
    // The larger index goes into the upper 32 bits, so (2,5) and (5,2) share one entry.
    set_[std::uint64_t(std::max(i, j)) << 32 | std::min(i, j)] = r;
}

// Scale and shift cancel out of a correlation, so the sums of z serve directly. Sums 6 and 15,
// squares 14 and 101 and product 37 over 3 rows give spreads 2 and 26, and r = (37 - 30) /
// sqrt(52), about 0.97.
bool DatasetSums::Correlation(std::size_t i, std::size_t j, double& r) const {
    if (!set_.empty()) {
        const auto found = set_.find(std::uint64_t(std::max(i, j)) << 32 | std::min(i, j));
        if (found != set_.end()) {
            r = found->second.value_or(0.0);
            return found->second.has_value();
        }
    }
    const std::size_t q = inverses_.size();
    const std::int64_t pi = partial_[i], pj = partial_[j];
    const double rows = RowsWithBoth(i, j);
    const double product = i >= j ? gram_[j * q + i] : gram_[i * q + j];
    // The sum of z_i over the rows where j is present, and so on.
    const auto at = [&](std::int64_t p, std::size_t k, std::size_t offset) {
        return cross_[static_cast<std::size_t>(p) * 2 * q + offset + k];
    };
    // Where j may be missing, the sums of i must leave out the rows without j, and cross_ holds
    // just those. Rows without i need no care, as z is 0 there.
    const double sumI = pj < 0 ? sum_[i] : at(pj, i, 0);
    const double squaresI = pj < 0 ? squares_[i] : at(pj, i, q);
    const double sumJ = pi < 0 ? sum_[j] : at(pi, j, 0);
    const double squaresJ = pi < 0 ? squares_[j] : at(pi, j, q);
    if (rows < 3.0)
        return false;
    const double spreadI = squaresI - sumI * sumI / rows;
    const double spreadJ = squaresJ - sumJ * sumJ / rows;
    // Written as negated comparisons so that a NaN spread is refused too, as is a spread of zero,
    // which would divide by zero below.
    if (!(spreadI > kSpreadTolerance * squaresI) || !(spreadJ > kSpreadTolerance * squaresJ))
        return false;
    r = (product - sumI * sumJ / rows) / std::sqrt(spreadI * spreadJ);
    // Rounding can carry the quotient slightly past 1 in magnitude.
    r = std::clamp(r, -1.0, 1.0);
    return true;
}

PairSummary SummarizePairs(const std::vector<DatasetSums>& datasets, std::size_t minShared,
                           std::size_t count) {
    const auto least = static_cast<double>(minShared);
    const std::size_t q = std::min(count, datasets.empty() ? 0 : datasets.front().Size());
    PairSummary summary;
    summary.size = q;
    summary.minimum.assign(q * q, 0.0);
    summary.mean.assign(q * q, 0.0);
    summary.maximum.assign(q * q, 0.0);
    // One list per i lets the threads append without a lock, and joining the lists in order of i
    // makes the result independent of the threads' timing.
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> never(q);
    ParallelFor(q, [&](std::size_t i) {
        for (std::size_t j = 0; j < i; ++j) {
            double low = 0.0, high = 0.0, sum = 0.0;
            std::size_t defined = 0;
            for (const DatasetSums& d : datasets) {
                double r = 0.0;
                if (d.RowsWithBoth(i, j) < least || !d.Correlation(i, j, r))
                    continue;
                // The first defined value starts both bounds; starting from 0 would give a minimum
                // of 0 to a pair whose correlations are all positive.
                low = defined == 0 ? r : std::min(low, r);
                high = defined == 0 ? r : std::max(high, r);
                sum += r;
                ++defined;
            }
            if (defined == 0)
                never[i].emplace_back(i, j);
            const double average = defined > 0 ? sum / static_cast<double>(defined) : 0.0;
            summary.minimum[i * q + j] = summary.minimum[j * q + i] = low;
            summary.mean[i * q + j] = summary.mean[j * q + i] = average;
            summary.maximum[i * q + j] = summary.maximum[j * q + i] = high;
        }
        summary.minimum[i * q + i] = summary.mean[i * q + i] = summary.maximum[i * q + i] = 1.0;
    });
    for (const auto& pairs : never)
        summary.neverTogether.insert(summary.neverTogether.end(), pairs.begin(), pairs.end());
    return summary;
}

void AddBatches(std::vector<DatasetSums>& datasets,
                const std::vector<std::vector<const double*>>& rows,
                const std::vector<std::size_t>& columns) {
    // This loop returns when all datasets are shaped, and only then may products read the batches.
    // The tasks of all datasets then go into one list, so threads done with a small dataset help
    // with a large one.
    ParallelFor(datasets.size(), [&](std::size_t d) { datasets[d].Shape(rows[d], columns); });
    std::vector<std::pair<std::size_t, std::size_t>> tasks;
    for (std::size_t d = 0; d < datasets.size(); ++d)
        for (std::size_t t = 0; t < datasets[d].TaskCount(); ++t)
            tasks.emplace_back(d, t);
    ParallelFor(tasks.size(),
                [&](std::size_t k) { datasets[tasks[k].first].RunTask(tasks[k].second); });
}

std::size_t ProductBlock(std::size_t datasets, std::size_t descriptors) {
    // With 8 workers, 3 datasets of 600 descriptors are cut into blocks of 256, while 8 datasets
    // get one block each.
    constexpr std::size_t kBlock = 256;
    return datasets >= WorkerCount() ? std::max<std::size_t>(descriptors, 1) : kBlock;
}

} // namespace tessaly
