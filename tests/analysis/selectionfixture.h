#pragma once

#include "analysis/selection.h"
#include "app/sharedstate.h"
#include "data/numbers.h"

#include <cstddef>
#include <string>

// Twelve descriptors around descriptor 0 ("X0"), with the matrix and entropies read from text
// the way a load reads them. Under the mean matrix with the entropy threshold "0.2" and the
// default thresholds "0.90", "0.10", "-0.90":
//   column 0 (row j, column 0): X1 0.90, X2 0.95, X3 0.90, X4 0.05, X5 -0.10, X6 -0.05,
//   X7 -0.90, X8 -0.95, X9 0.99, X10 0.05, X11 0.5; every other entry 0.5, the diagonal 1.
//   Row 0 differs in two places: [0][2] is 0.20 and [0][11] is -0.0003.
//   Entropies (min, mean, max) are 0.5 each except X2 (0.5, 0.3, 0.5), X8 (0.1, 0.2, 0.1)
//   and X9 (0.8234, 0.1, 0.6). X3 has an empty full name.
inline void LoadSelectionFixture(int matrixKind = 2) {
    ResetSharedState();
    ResetSelectionState();
    SetDecimalSeparator('.');
    const char* column0[] = {"1",     "0.90",  "0.95",  "0.90", "0.05", "-0.10",
                             "-0.05", "-0.90", "-0.95", "0.99", "0.05", "0.5"};
    constexpr std::size_t n = std::size(column0);
    Correlations.assign(n, TVectorSingle(n, ReadSingle("0.5")));
    for (std::size_t j = 0; j < n; ++j) {
        Correlations[j][j] = 1.0f;
        Correlations[j][0] = ReadSingle(column0[j]);
        Correlations[0][j] = ReadSingle(column0[j]);
    }
    Correlations[0][2] = ReadSingle("0.20");
    Correlations[0][11] = ReadSingle("-0.0003");

    for (std::size_t j = 0; j < n; ++j) {
        TDesc d;
        d.SetSymbol("X" + std::to_string(j));
        d.SetFullName(j == 3 ? "" : "Full name of X" + std::to_string(j));
        for (int k = 0; k < 3; ++k)
            d.SetEntropy(k, ReadSingle("0.5"));
        Descriptors.push_back(d);
    }
    Descriptors[2].SetEntropy(1, ReadSingle("0.3"));
    const char* x8[] = {"0.1", "0.2", "0.1"};
    const char* x9[] = {"0.8234", "0.1", "0.6"};
    for (int k = 0; k < 3; ++k) {
        Descriptors[8].SetEntropy(k, ReadSingle(x8[k]));
        Descriptors[9].SetEntropy(k, ReadSingle(x9[k]));
    }
    DescriptorCount = static_cast<std::int32_t>(n);
    MatrixKind = matrixKind;
}

// Computes one kind for descriptor 0 with the given threshold texts, as the window does.
inline std::vector<std::string> Recompute(std::int32_t kind, const char* threshold,
                                          const char* entropy = "0.2") {
    SelectedIndex = 0;
    EntropyThreshold = ReadSingle(entropy);
    CorrThreshold = ReadSingle(threshold);
    ComputeSelection(SelectedIndex, kind, EntropyThreshold, CorrThreshold);
    return BuildResultList(kind, SelectedIndex);
}
