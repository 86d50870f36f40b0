#pragma once

// A small loaded folder around descriptor 0, and the window's recomputation of one list on it.

#include "analysis/selection.h"
#include "data/data_folder.h"
#include "data/numbers.h"

#include <cstddef>
#include <string>

namespace tessaly {

// Twelve descriptors around descriptor 0 ("X0"), with the matrix and entropies read from text
// the way a load reads them. Under the mean matrix with the entropy threshold "0.2" and the
// default thresholds "0.90", "0.10", "-0.90":
//   column 0 (row j, column 0): X1 0.90, X2 0.95, X3 0.90, X4 0.05, X5 -0.10, X6 -0.05,
//   X7 -0.90, X8 -0.95, X9 0.99, X10 0.05, X11 0.5; every other entry 0.5, the diagonal 1.
//   Row 0 differs in two places: [0][2] is 0.20 and [0][11] is -0.0003.
//   Entropies (min, mean, max) are 0.5 each except X2 (0.5, 0.3, 0.5), X8 (0.1, 0.2, 0.1)
//   and X9 (0.8234, 0.1, 0.6). X3 has an empty full name.
inline DataFolder SelectionFixture(MatrixKind kind = MatrixKind::Mean) {
    SetDecimalSeparator('.');
    const char* column0[] = {"1",     "0.90",  "0.95",  "0.90", "0.05", "-0.10",
                             "-0.05", "-0.90", "-0.95", "0.99", "0.05", "0.5"};
    constexpr std::size_t n = std::size(column0);
    DataFolder data;
    data.kind = kind;
    CorrelationMatrix matrix(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            matrix(i, j) = i == j ? 1.0f : ReadSingle("0.5");
    for (std::size_t j = 1; j < n; ++j) {
        matrix(j, 0) = ReadSingle(column0[j]);
        matrix(0, j) = ReadSingle(column0[j]);
    }
    matrix(0, 2) = ReadSingle("0.20");
    matrix(0, 11) = ReadSingle("-0.0003");
    data.matrices[KindIndex(kind)] = matrix;

    for (std::size_t j = 0; j < n; ++j) {
        Descriptor d;
        d.symbol = "X" + std::to_string(j);
        d.fullName = j == 3 ? "" : "Full name of X" + std::to_string(j);
        d.entropies.fill(ReadSingle("0.5"));
        data.descriptors.push_back(d);
    }
    data.descriptors[2].entropies[1] = ReadSingle("0.3");
    const char* x8[] = {"0.1", "0.2", "0.1"};
    const char* x9[] = {"0.8234", "0.1", "0.6"};
    for (std::size_t k = 0; k < 3; ++k) {
        data.descriptors[8].entropies[k] = ReadSingle(x8[k]);
        data.descriptors[9].entropies[k] = ReadSingle(x9[k]);
    }
    return data;
}

// One list for descriptor 0 with the given threshold texts, as the window computes it.
inline ResultList Recompute(const DataFolder& data, ResultKind kind, const char* threshold,
                            const char* entropy = "0.2") {
    return SelectResults(data, 0, kind, ReadSingle(entropy), ReadSingle(threshold));
}

} // namespace tessaly
