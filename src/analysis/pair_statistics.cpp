// Worst case, spread and redundancy of a pair over the three matrices.
#include "analysis/pair_statistics.h"

#include "data/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

float at(const Dataset& dataset, MatrixKind kind, std::int32_t row, std::int32_t column) {
    return dataset.Matrix(kind)(static_cast<std::size_t>(row), static_cast<std::size_t>(column));
}

float bothWays(const Dataset& dataset, MatrixKind kind, std::int32_t a, std::int32_t b) {
    return std::max(std::fabs(at(dataset, kind, a, b)), std::fabs(at(dataset, kind, b, a)));
}

} // namespace

bool HasAllMatrices(const Dataset& dataset) {
    return std::all_of(kMatrixKinds.begin(), kMatrixKinds.end(),
                       [&dataset](MatrixKind kind) { return dataset.Has(kind); });
}

float WorstCorrelation(const Dataset& dataset, std::int32_t a, std::int32_t b) {
    return std::max(bothWays(dataset, MatrixKind::Minimum, a, b),
                    bothWays(dataset, MatrixKind::Maximum, a, b));
}

float Spread(const Dataset& dataset, std::int32_t a, std::int32_t b) {
    return at(dataset, MatrixKind::Maximum, a, b) - at(dataset, MatrixKind::Minimum, a, b);
}

float Redundancy(const Dataset& dataset, RedundancyMatrix matrix, std::int32_t a, std::int32_t b) {
    switch (matrix) {
    case RedundancyMatrix::Worst:
        return WorstCorrelation(dataset, a, b);
    case RedundancyMatrix::Minimum:
        return bothWays(dataset, MatrixKind::Minimum, a, b);
    case RedundancyMatrix::Mean:
        return bothWays(dataset, MatrixKind::Mean, a, b);
    case RedundancyMatrix::Maximum:
        break;
    }
    return bothWays(dataset, MatrixKind::Maximum, a, b);
}

float RedundancyEntropy(const Descriptor& descriptor, RedundancyMatrix matrix) {
    switch (matrix) {
    case RedundancyMatrix::Worst:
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

std::string PairReport(const Dataset& dataset, std::int32_t a, std::int32_t b) {
    const std::string& symbolA = dataset.At(a).symbol;
    const std::string& symbolB = dataset.At(b).symbol;
    std::string out = "pair\t" + symbolA + "\t" + symbolB + "\n";
    const char* names[] = {"min", "mean", "max"};
    for (MatrixKind kind : kMatrixKinds)
        out += std::string(names[KindIndex(kind)]) + "\t" +
               FormatPlain(at(dataset, kind, a, b), 4) + "\t" +
               FormatPlain(at(dataset, kind, b, a), 4) + "\n";
    out += "worst\t" + FormatPlain(WorstCorrelation(dataset, a, b), 4) + "\n";
    out += "spread\t" + FormatPlain(Spread(dataset, a, b), 4) + "\n";
    for (std::int32_t d : {a, b}) {
        out += "entropy " + dataset.At(d).symbol;
        for (float entropy : dataset.At(d).entropies)
            out += "\t" + FormatPlain(entropy, 4);
        out += "\n";
    }
    return out;
}
