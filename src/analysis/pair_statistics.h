#pragma once

// How strongly two descriptors correlate across the datasets: the worst case, the spread, the
// redundancy under a chosen matrix, and the text tessaly-query prints for a pair.

#include "data/data_folder.h"

#include <cstdint>
#include <string>

namespace tessaly {

// The matrix a redundancy is judged on: the worst case over the minimum and maximum matrices,
// or one matrix.
enum class RedundancyMatrix { Worst, Minimum, Mean, Maximum };

// Whether the loaded folder holds all three matrices, which the figures of a pair need.
bool HasAllMatrices(const DataFolder& data);

// The largest of |min[a][b]|, |max[a][b]|, |min[b][a]|, |max[b][a]|; it bounds the mean too.
// Needs the minimum and maximum matrices.
float WorstCorrelation(const DataFolder& data, std::int32_t a, std::int32_t b);

// max[a][b] - min[a][b]: how far the correlation moves between the datasets.
float Spread(const DataFolder& data, std::int32_t a, std::int32_t b);

// The worst case, or for one matrix M the larger of |M[a][b]| and |M[b][a]|.
float Redundancy(const DataFolder& data, RedundancyMatrix matrix, std::int32_t a, std::int32_t b);

// The entropy of the chosen matrix; for the worst case the smallest of the three.
float RedundancyEntropy(const Descriptor& descriptor, RedundancyMatrix matrix);

// One tab-separated line per figure, numbers with 4 decimals:
//   "pair" A B / "min", "mean", "max" with [a][b] then [b][a] / "worst" / "spread" /
//   "entropy A" and "entropy B" with the min, mean and max entropies.
// Needs all three matrices.
std::string PairReport(const DataFolder& data, std::int32_t a, std::int32_t b);

} // namespace tessaly
