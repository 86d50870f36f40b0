#pragma once

// The picture of a group of descriptors: their worst-case correlations, ordered so that
// correlated descriptors sit together.

#include "analysis/pair_statistics.h"
#include "data/data_folder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessaly {

// The worst case with its sign: of min[a][b], max[a][b], min[b][a], max[b][a] the one of
// largest magnitude, the first in that order among equals. Needs the minimum and maximum
// matrices.
float SignedWorstCorrelation(const DataFolder& data, std::int32_t a, std::int32_t b);

// The pair's correlation with its sign in matrix: Worst is SignedWorstCorrelation; one matrix
// gives the larger magnitude of a with b and b with a (a with b among equals).
float SignedCorrelation(const DataFolder& data, RedundancyMatrix matrix, std::int32_t a,
                        std::int32_t b);

struct CorrelationMap {
    std::vector<std::int32_t> descriptors; // in picture order, top to bottom, left to right
    std::vector<float> values;             // row by row in picture order; 1 on the diagonal

    std::int32_t Size() const { return static_cast<std::int32_t>(descriptors.size()); }
    float At(std::int32_t row, std::int32_t column) const {
        return values[static_cast<std::size_t>(row) * descriptors.size() +
                      static_cast<std::size_t>(column)];
    }
};

// The descriptors (repeats dropped) in the leaf order of an average-linkage clustering on
// 1 - |r|, with their signed correlations in matrix (by default the worst cases).
CorrelationMap MapCorrelations(const DataFolder& data, std::vector<std::int32_t> descriptors,
                               RedundancyMatrix matrix = RedundancyMatrix::Worst);

// The picture in words, for a screen reader: "3 descriptors: A, B, D. Worst pair: A and B,
// -0.920." (the pair of largest |r|, the first in picture order among equals).
std::string MapSummary(const DataFolder& data, const CorrelationMap& map);

} // namespace tessaly
