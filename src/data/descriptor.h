#pragma once

// A molecular descriptor as the descriptor list gives it, and the three correlation matrices
// that each hold one entropy per descriptor.

#include <array>
#include <cstddef>
#include <string>

namespace tessaly {

// Which matrix of a data folder: the minimum, mean or maximum correlation over the datasets.
enum class MatrixKind { Minimum = 1, Mean = 2, Maximum = 3 };

inline constexpr std::array<MatrixKind, 3> kMatrixKinds{MatrixKind::Minimum, MatrixKind::Mean,
                                                        MatrixKind::Maximum};

// 0, 1 or 2: where a kind's value sits in per-kind arrays.
constexpr std::size_t KindIndex(MatrixKind kind) {
    return static_cast<std::size_t>(kind) - 1;
}

struct Descriptor {
    std::string symbol;
    std::string fullName;
    std::array<float, 3> entropies{0.0f, 0.0f, 0.0f}; // by KindIndex

    float Entropy(MatrixKind kind) const { return entropies[KindIndex(kind)]; }
};

} // namespace tessaly
