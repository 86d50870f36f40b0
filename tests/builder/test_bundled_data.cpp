// The bundled data folder sample/nci, read the way the program reads it.
#include "data/data_folder_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using namespace tessaly;

TEST(BundledData, LoadsAsTheProgramReadsIt) {
    const std::string folder = std::string(TESSALY_SAMPLE_DIR) + "/";
    const DataFolder data = ReadDataFolder(folder, MatrixKind::Minimum, MatrixSet::All);
    // An empty or cut-off list would let the loops below pass with little checked, so the size is
    // settled first.
    ASSERT_GT(data.descriptors.size(), 400u);
    const std::size_t n = data.descriptors.size();
    for (MatrixKind kind : kMatrixKinds) {
        const CorrelationMatrix& m = data.Matrix(kind);
        ASSERT_EQ(m.Size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(m(i, i), 1.0f);
            for (std::size_t j = 0; j < i; ++j) {
                // j stays below i, so each pair is met once and compared with its mirror cell.
                // ASSERT ends the test at the first bad cell instead of reporting thousands.
                ASSERT_EQ(m(i, j), m(j, i)) << i << "," << j;
                ASSERT_LE(std::abs(m(i, j)), 1.0f);
            }
        }
    }
    std::set<std::string> symbols;
    for (const Descriptor& d : data.descriptors) {
        EXPECT_FALSE(d.symbol.empty());
        EXPECT_FALSE(d.fullName.empty());
        EXPECT_GE(d.Entropy(MatrixKind::Minimum), 0.0f);
        EXPECT_LE(d.Entropy(MatrixKind::Minimum), d.Entropy(MatrixKind::Mean));
        EXPECT_LE(d.Entropy(MatrixKind::Mean), d.Entropy(MatrixKind::Maximum));
        EXPECT_LE(d.Entropy(MatrixKind::Maximum), 1.0f);
        symbols.insert(d.symbol);
    }
    // The set drops repeats, so one symbol used twice leaves fewer than n.
    EXPECT_EQ(symbols.size(), n) << "symbols are unique";
    const CorrelationMatrix& low = data.Matrix(MatrixKind::Minimum);
    const CorrelationMatrix& mean = data.Matrix(MatrixKind::Mean);
    const CorrelationMatrix& high = data.Matrix(MatrixKind::Maximum);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            // Equality is allowed because the three values may coincide, as they do on the
            // diagonal, where the checks above require 1 in each matrix.
            ASSERT_LE(low(i, j), mean(i, j)) << i << "," << j;
            ASSERT_LE(mean(i, j), high(i, j)) << i << "," << j;
        }
}
