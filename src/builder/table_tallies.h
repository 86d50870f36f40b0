// What the rows of one block of a table found besides their values, and how the blocks' findings
// add up in block order.
#pragma once

#include "builder/table_reader.h"
#include "data/table_format.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tessaly {

struct RowError {
    std::size_t line = 0; // 0: no error
    std::string message;
};

struct RowTally {
    RowError error;
    NumberMarks marks;
    std::vector<OddCell> odd;     // the first text and infinite cell per column of the block
    std::vector<char> noted;      // per column: a text seen, an infinite value seen
    std::vector<double> divisors; // per column of the row being read: what its number awaits

    explicit RowTally(std::size_t columns) : noted(columns * 2, 0), divisors(columns) {}

    // Whether this is the block's first cell of its kind (text or infinite) in column; the
    // caller then notes it in odd.
    bool FirstOf(std::size_t column, CellKind kind) {
        char& seen = noted[column * 2 + (kind == CellKind::Text ? 0 : 1)];
        const bool first = !seen;
        seen = 1;
        return first;
    }
};

// Throws the earliest fault; otherwise adds the marks into chunk and keeps each column's earliest
// odd cells of each kind.
void MergeRowTallies(const std::vector<RowTally>& tallies, std::size_t columns, TableChunk& chunk);

} // namespace tessaly
