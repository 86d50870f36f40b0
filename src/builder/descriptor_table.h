#pragma once

// A descriptor table held in memory.

#include "builder/big_buffer.h"
#include "builder/progress.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// A descriptor table as descriptor programs export it: a header row naming the molecule
// column and the descriptor symbols, then one row of values per molecule.
struct DescriptorTable {
    std::string moleculeColumn;
    std::vector<std::string> symbols;
    std::size_t rows = 0;
    std::size_t lastLine = 0; // number of the last line read, counted from 1
    // rows x symbols.size(), row by row; a missing value is a quiet NaN.
    BigVector values;

    std::size_t Columns() const { return symbols.size(); }
    double At(std::size_t row, std::size_t column) const {
        return values[row * symbols.size() + column];
    }
    static constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
};

// Reads the whole table from text into memory, taking only numbers and missing values (any
// other cell is refused: "<file>, line L, column C: "x" is not a number"); the format is
// detected as TableReader does. fileName only names the file in messages.
// Throws TessalyError on a ragged row, a cell that is not a number, an empty or duplicate
// symbol, or an empty table.
DescriptorTable ParseDescriptorTable(std::string_view text, const std::string& fileName,
                                     const Progress& progress = {});

// Reads and parses the file at path; throws TessalyError when it cannot be read.
DescriptorTable ReadDescriptorTable(const std::string& path, const Progress& progress = {});

} // namespace tessaly
