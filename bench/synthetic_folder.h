/*
 * Turns descriptors and matrices held in memory into the text of a descriptor list and one file
 * per matrix kind, then writes them together. All texts are built before the single write, so they
 * are in memory at once.
 */
#pragma once

// Writes a synthetic set of descriptors as a data folder in the files' own format.

#include "builder/data_folder_writer.h"
#include "builder/matrix_text.h"
#include "data/data_folder_loader.h"

#include <string>
#include <utility>
#include <vector>

namespace tessaly {

inline void WriteSyntheticFolder(const DataFolder& data, const std::string& dir) {
    std::vector<tessaly::DescriptorEntry> entries;
    for (const Descriptor& d : data.descriptors)
        entries.push_back({d.symbol, d.fullName, d.entropies[0], d.entropies[1], d.entropies[2]});
    std::vector<std::pair<std::string, std::string>> files = {
        {kDescriptorListFile, tessaly::DescriptorListText(entries)}};
    const std::size_t n = data.descriptors.size();
    // The folder must hold a matrix of every kind, each at least n by n. Values are copied row by
    // row, the layout FormatMatrixText is given.
    for (MatrixKind kind : kMatrixKinds) {
        const CorrelationMatrix& m = data.Matrix(kind);
        std::vector<double> values(n * n);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                values[i * n + j] = m(i, j);
        files.emplace_back(MatrixFileName(kind), tessaly::FormatMatrixText(values, n));
    }
    tessaly::WriteDataFolder(dir, files);
}

} // namespace tessaly
