// The bundled data folder sample/nci, read the way the program reads it.
#include "data/loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

TEST(BundledData, LoadsAsTheProgramReadsIt) {
    const std::string folder = std::string(TESSALY_SAMPLE_DIR) + "/";
    std::set<std::string> symbols;
    TMatrixSingle kinds[3];
    for (std::int32_t kind = 1; kind <= 3; ++kind) {
        const DataSet data = ReadDataFolder(folder, kind);
        ASSERT_GT(data.Descriptors.size(), 400u);
        const std::size_t n = data.Descriptors.size();
        ASSERT_EQ(data.Correlations.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(data.Correlations[i].size(), n);
            EXPECT_EQ(data.Correlations[i][i], 1.0f);
            for (std::size_t j = 0; j < i; ++j) {
                ASSERT_EQ(data.Correlations[i][j], data.Correlations[j][i]) << i << "," << j;
                ASSERT_LE(std::abs(data.Correlations[i][j]), 1.0f);
            }
        }
        for (const TDesc& d : data.Descriptors) {
            EXPECT_FALSE(d.Symbol.empty());
            EXPECT_FALSE(d.FullName.empty());
            EXPECT_GE(d.GetEntropy(0), 0.0f);
            EXPECT_LE(d.GetEntropy(0), d.GetEntropy(1));
            EXPECT_LE(d.GetEntropy(1), d.GetEntropy(2));
            EXPECT_LE(d.GetEntropy(2), 1.0f);
            if (kind == 1)
                symbols.insert(d.Symbol);
        }
        kinds[kind - 1] = data.Correlations;
    }
    EXPECT_EQ(symbols.size(), kinds[0].size()) << "symbols are unique";
    for (std::size_t i = 0; i < kinds[0].size(); ++i)
        for (std::size_t j = 0; j < kinds[0].size(); ++j) {
            ASSERT_LE(kinds[0][i][j], kinds[1][i][j]) << i << "," << j;
            ASSERT_LE(kinds[1][i][j], kinds[2][i][j]) << i << "," << j;
        }
}
