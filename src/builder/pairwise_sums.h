// The sums behind pairwise-complete Pearson correlations of one dataset, gathered over batches
// of rows, so that a dataset of any length needs memory only for its descriptors' pairs.
#pragma once

#include "builder/big_buffer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessaly {

// A descriptor's values enter the sums as z = value * inverse - shift: scaled into [-1, 1] by a
// power of two (exact, up or down, over the whole range of finite doubles) and shifted by a
// typical value, which keeps sums over subsets of rows accurate even for heavy-tailed
// descriptors (values from 1 to 1e35) and for descriptors near 1e308 or below 1e-160.
struct ColumnShape {
    double inverse = 1.0;
    double shift = 0.0;
};

// The shape of a descriptor whose present values reach largest in magnitude, typical being the
// median of a sample of them.
ColumnShape ShapeFor(double largest, double typical);

// An even sample of up to 1024 values taken as they come (every value while few have come,
// then every second, fourth, ... one), and its median.
class TypicalSample {
public:
    void Add(double value) {
        if ((count_++ & (stride_ - 1)) != 0)
            return;
        values_.push_back(value);
        if (values_.size() == kCapacity)
            halve();
    }
    double Median() const;

private:
    static constexpr std::size_t kCapacity = 1024;
    void halve();
    std::vector<double> values_;
    std::uint64_t count_ = 0, stride_ = 1;
};

class DatasetSums {
public:
    // incomplete[k]: descriptor k may miss values in this dataset. block: descriptors per
    // product task.
    DatasetSums(const std::vector<ColumnShape>& shapes, const std::vector<char>& incomplete,
                std::size_t block);

    // Takes a batch of rows: descriptor k of row r is rows[r][columns[k]]; a value that is not
    // finite is missing. Replaces the batch before it, whose products must have run.
    void Shape(const std::vector<const double*>& rows, const std::vector<std::size_t>& columns);
    // The products of the shaped batch: TaskCount() tasks that may run on different threads.
    std::size_t TaskCount() const;
    void RunTask(std::size_t task);

    std::size_t Size() const { return inverses_.size(); }
    // Per descriptor: whether it may miss values (as given).
    std::vector<char> Incomplete() const;
    // Whether the pair's correlation is defined here, and its value.
    bool Correlation(std::size_t i, std::size_t j, double& r) const;
    // The pair's correlation worked out otherwise (nothing: not defined), used instead of the
    // one of the sums.
    void SetCorrelation(std::size_t i, std::size_t j, std::optional<double> r);
    // Rows where both are present.
    double RowsWithBoth(std::size_t i, std::size_t j) const;

    // The sums themselves, as a shard's partial result keeps them: all batches' products must
    // have run. Sums of the same shapes and incomplete descriptors add up to the sums over both
    // shards' rows (up to the order of the additions).
    struct Totals {
        std::uint64_t rows = 0;
        std::vector<double> sum, squares, present;
        std::vector<double> gram; // lower triangle, column by column: q (q + 1) / 2
        std::vector<double> cross, both;
    };
    Totals Save() const;
    // False when other does not fit these sums (another number of descriptors or incomplete).
    bool Add(const Totals& other);

private:
    // Each descriptor's shape, its two halves apart so that the per-value loop runs on vectors.
    std::vector<double> inverses_, shifts_;
    std::size_t block_;
    std::vector<std::int64_t> partial_; // per descriptor: its place among the incomplete, or -1
    std::vector<std::size_t> incomplete_;
    std::size_t rows_ = 0; // over all batches
    std::size_t batchRows_ = 0;
    BigVector batch_; // batch rows x width: z (and z^2 when some are incomplete)
    BigVector flags_; // batch rows x incomplete: 1 present, 0 missing
    std::vector<double> sum_, squares_, present_;
    std::vector<double> gram_;  // q x q, column by column, lower triangle: sum z_i z_j
    std::vector<double> cross_; // 2q x incomplete: sums of z and z^2 where the other is present
    std::vector<double> both_;  // incomplete x incomplete: rows where both are present
    std::unordered_map<std::uint64_t, std::optional<double>> set_; // by pair, i > j
};

// Minimum, mean and maximum over the datasets that support a pair (0 where none does), and the
// pairs (i > j) that no dataset supports. A dataset supports a pair when at least minShared of
// its molecules hold values of both and both vary over them (minShared is at least 3). The
// files have no "unknown", so unsupported pairs are written as 0.
struct PairSummary {
    std::size_t size = 0;
    std::vector<double> minimum, mean, maximum;
    std::vector<std::pair<std::size_t, std::size_t>> neverTogether;

    double At(const std::vector<double>& matrix, std::size_t i, std::size_t j) const {
        return matrix[i * size + j];
    }
};
// Over the first `count` descriptors of the sums (all of them by default).
PairSummary SummarizePairs(const std::vector<DatasetSums>& datasets, std::size_t minShared = 3,
                           std::size_t count = static_cast<std::size_t>(-1));

// Adds one batch of rows to each dataset (rows[d] to datasets[d]), shaping and multiplying on
// all worker threads.
void AddBatches(std::vector<DatasetSums>& datasets,
                const std::vector<std::vector<const double*>>& rows,
                const std::vector<std::size_t>& columns);

// Descriptors per product task: whole matrices when there are datasets enough to keep every
// thread busy, else blocks that share one dataset's work among threads.
std::size_t ProductBlock(std::size_t datasets, std::size_t descriptors);

} // namespace tessaly
