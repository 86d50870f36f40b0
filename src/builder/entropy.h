#pragma once

// The standardized entropy of a descriptor.

#include "builder/descriptor_screen.h"
#include "builder/descriptor_table.h"

#include <cstddef>
#include <vector>

namespace tessaly {

// The bin of value v among bins equal-width bins spanning [minimum, maximum]:
// floor((v - minimum) / (maximum - minimum) * bins), clamped to bins - 1. Needs minimum < maximum.
std::size_t BinOf(double v, double minimum, double maximum, std::size_t bins);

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
