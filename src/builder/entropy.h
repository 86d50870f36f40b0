#pragma once

// The standardized entropy of a descriptor.

#include "builder/descriptor_screen.h"
#include "builder/descriptor_table.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tessaly {

// The bins equal-width bins spanning [minimum, maximum], set up once for many values. The bin
// of v is floor((v - minimum) / (maximum - minimum) * bins), clamped to 0 and bins - 1. Needs
// minimum < maximum.
class BinScale {
public:
    BinScale(double minimum, double maximum, std::size_t bins);
    std::size_t Of(double v) const {
        const double position = (halved_ ? v / 2 - minimum_ : v - minimum_) / width_ * bins_;
        if (!(position > 0.0))
            return 0;
        // A positive position converts by truncation, which is its floor.
        return std::min(last_, static_cast<std::size_t>(std::min(position, 1e18)));
    }

private:
    double minimum_, width_, bins_;
    std::size_t last_;
    bool halved_ = false; // a range wider than the largest double: both sides are halved
};

inline std::size_t BinOf(double v, double minimum, double maximum, std::size_t bins) {
    return BinScale(minimum, maximum, bins).Of(v);
}

// The standardized entropy of total values counted into bins bins.
double EntropyOfCounts(const std::size_t* counts, std::size_t bins, std::size_t total);

// Standardized Shannon entropy -sum p ln p / ln bins of values over bins equal-width bins
// between their minimum and maximum: from 0 (one bin) to 1 (all bins equally filled).
// Missing values (NaN) are skipped; fewer than two distinct values give 0.
double StandardizedEntropy(const std::vector<double>& values, std::size_t bins);

// Minimum, mean and maximum over the datasets of each column's entropy, for the given columns.
struct EntropySummary {
    std::vector<double> minimum, mean, maximum;
};
EntropySummary SummarizeEntropies(const DescriptorTable& table,
                                  const std::vector<std::vector<std::size_t>>& datasets,
                                  const std::vector<std::vector<ColumnRange>>& ranges,
                                  const std::vector<std::size_t>& columns, std::size_t bins);

} // namespace tessaly
