#pragma once

// Synthetic data of any size, and the threshold sets the selection benchmarks use.

#include "data/data_folder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace tessaly {

// Data of n descriptors whose correlations come from clustered factor
// loadings: descriptors of one cluster correlate strongly, others spread over [-1, 1], much as
// real descriptor sets do. Entropies are uniform in [0, 1]. The same n gives the same data.
inline DataFolder SyntheticFolder(int n, MatrixKind kind = MatrixKind::Mean) {
    constexpr int factors = 8;
    constexpr int clusters = 60;
    std::mt19937 random(20240501u + static_cast<unsigned>(n));
    std::normal_distribution<float> normal(0.0f, 1.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> cluster(0, clusters - 1);

    std::vector<std::vector<float>> centres(clusters, std::vector<float>(factors));
    for (auto& centre : centres)
        for (float& x : centre)
            x = normal(random);
    std::vector<std::vector<float>> loadings(static_cast<std::size_t>(n),
                                             std::vector<float>(factors));
    for (auto& loading : loadings) {
        const auto& centre = centres[static_cast<std::size_t>(cluster(random))];
        const float spread = 0.15f + unit(random);
        float norm = 0.0f;
        for (std::size_t k = 0; k < loading.size(); ++k) {
            loading[k] = centre[k] + spread * normal(random);
            norm += loading[k] * loading[k];
        }
        for (float& x : loading)
            x /= std::sqrt(norm);
    }

    DataFolder data;
    data.folder = "synthetic/";
    data.kind = kind;
    CorrelationMatrix matrix(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < loadings.size(); ++i)
        for (std::size_t j = 0; j < loadings.size(); ++j) {
            float c = 0.0f;
            for (std::size_t k = 0; k < loadings[i].size(); ++k)
                c += loadings[i][k] * loadings[j][k];
            // Stored with four decimals, as the data files hold them.
            matrix(i, j) = i == j ? 1.0f : std::round(c * 10000.0f) / 10000.0f;
        }
    data.matrices[KindIndex(kind)] = std::move(matrix);
    data.descriptors.resize(static_cast<std::size_t>(n));
    for (int d = 0; d < n; ++d) {
        Descriptor& desc = data.descriptors[static_cast<std::size_t>(d)];
        desc.symbol = "D" + std::to_string(d);
        desc.fullName = "Synthetic descriptor number " + std::to_string(d);
        for (float& entropy : desc.entropies)
            entropy = unit(random);
    }
    return data;
}

// SyntheticFolder with all three matrices: the mean as above, the minimum and maximum apart
// from it by up to 0.1 on each side (four decimals, within [-1, 1]), the diagonal 1.
inline DataFolder SyntheticThreeMatrices(int n) {
    DataFolder data = SyntheticFolder(n, MatrixKind::Mean);
    const CorrelationMatrix& mean = data.Matrix(MatrixKind::Mean);
    CorrelationMatrix minimum(mean.Size());
    CorrelationMatrix maximum(mean.Size());
    std::mt19937 random(777u + static_cast<unsigned>(n));
    std::uniform_int_distribution<int> tenThousandths(0, 1000);
    for (std::size_t i = 0; i < mean.Size(); ++i)
        for (std::size_t j = 0; j < mean.Size(); ++j) {
            const float below = static_cast<float>(tenThousandths(random)) / 10000.0f;
            const float above = static_cast<float>(tenThousandths(random)) / 10000.0f;
            minimum(i, j) = i == j ? 1.0f : std::max(-1.0f, mean(i, j) - below);
            maximum(i, j) = i == j ? 1.0f : std::min(1.0f, mean(i, j) + above);
        }
    data.matrices[KindIndex(MatrixKind::Minimum)] = std::move(minimum);
    data.matrices[KindIndex(MatrixKind::Maximum)] = std::move(maximum);
    return data;
}

// Threshold sets: the defaults, and the widest the window offers (the longest lists).
struct ThresholdSet {
    const char* name;
    const char* positive;
    const char* uncorrelated;
    const char* negative;
    int positiveItem, uncorrelatedItem, negativeItem; // positions in the window's boxes
};
inline constexpr ThresholdSet kDefaultThresholds{"default", "0.90", "0.10", "-0.90", 3, 2, 3};
inline constexpr ThresholdSet kWidestThresholds{"widest", "0.70", "0.35", "-0.70", 7, 7, 7};

} // namespace tessaly
