// Worst case, spread and redundancy of a pair over the three matrices.
#include "analysis/pair_statistics.h"

#include "data/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tessaly {

namespace {

float at(const DataFolder& data, MatrixKind kind, std::int32_t row, std::int32_t column) {
    return data.Matrix(kind)(static_cast<std::size_t>(row), static_cast<std::size_t>(column));
}

// Both directions are read because [a][b] and [b][a] can differ; the larger magnitude makes the
// result the same for (a, b) and (b, a).
float bothWays(const DataFolder& data, MatrixKind kind, std::int32_t a, std::int32_t b) {
    return std::max(std::fabs(at(data, kind, a, b)), std::fabs(at(data, kind, b, a)));
}

} // namespace

bool HasAllMatrices(const DataFolder& data) {
    return std::all_of(kMatrixKinds.begin(), kMatrixKinds.end(),
                       [&data](MatrixKind kind) { return data.Has(kind); });
}

// The sign is dropped before comparing, so a strong negative correlation counts in full: -0.8 in
// the minimum matrix and 0.3 in the maximum one give 0.8 if the other direction is no stronger.
float WorstCorrelation(const DataFolder& data, std::int32_t a, std::int32_t b) {
    return std::max(bothWays(data, MatrixKind::Minimum, a, b),
                    bothWays(data, MatrixKind::Maximum, a, b));
}

// Reads one direction only, so swapping a and b can change the result. The signs count: -0.2 and
// 0.5 give 0.7.
float Spread(const DataFolder& data, std::int32_t a, std::int32_t b) {
    return at(data, MatrixKind::Maximum, a, b) - at(data, MatrixKind::Minimum, a, b);
}

float Redundancy(const DataFolder& data, RedundancyMatrix matrix, std::int32_t a, std::int32_t b) {
    switch (matrix) {
    case RedundancyMatrix::Worst:
        return WorstCorrelation(data, a, b);
    case RedundancyMatrix::Minimum:
        return bothWays(data, MatrixKind::Minimum, a, b);
    case RedundancyMatrix::Mean:
        return bothWays(data, MatrixKind::Mean, a, b);
    case RedundancyMatrix::Maximum:
        break;
    }
    return bothWays(data, MatrixKind::Maximum, a, b);
}

float RedundancyEntropy(const Descriptor& descriptor, RedundancyMatrix matrix) {
    switch (matrix) {
    case RedundancyMatrix::Worst:
        // With the smallest of the three, a descriptor passes an entropy threshold only if it does
        // so in every matrix: 0.5, 0.3 and 0.6 count as 0.3.
        return *std::min_element(descriptor.entropies.begin(), descriptor.entropies.end());
    case RedundancyMatrix::Minimum:
        return descriptor.Entropy(MatrixKind::Minimum);
    case RedundancyMatrix::Mean:
        return descriptor.Entropy(MatrixKind::Mean);
    case RedundancyMatrix::Maximum:
        break;
    }
    return descriptor.Entropy(MatrixKind::Maximum);
}

std::string PairReport(const DataFolder& data, std::int32_t a, std::int32_t b) {
    const std::string& symbolA = data.At(a).symbol;
    const std::string& symbolB = data.At(b).symbol;
    std::string out = "pair\t" + symbolA + "\t" + symbolB + "\n";
    // Looked up through KindIndex, so these names must stand in the order of that index, whatever
    // order kMatrixKinds is walked in.
    const char* names[] = {"min", "mean", "max"};
    for (MatrixKind kind : kMatrixKinds)
        out += std::string(names[KindIndex(kind)]) + "\t" + FormatPlain(at(data, kind, a, b), 4) +
               "\t" + FormatPlain(at(data, kind, b, a), 4) + "\n";
    out += "worst\t" + FormatPlain(WorstCorrelation(data, a, b), 4) + "\n";
    out += "spread\t" + FormatPlain(Spread(data, a, b), 4) + "\n";
    for (std::int32_t d : {a, b}) {
        out += "entropy " + data.At(d).symbol;
        // Written in the order they are stored, without labels, so the columns' meaning rests on
        // that order.
        for (float entropy : data.At(d).entropies)
            out += "\t" + FormatPlain(entropy, 4);
        out += "\n";
    }
    return out;
}

} // namespace tessaly
