// One row of a descriptor table into its values: runs of plain numbers by the short road, every
// other cell by ReadCell, and the row's faults with their place.
#pragma once

#include "builder/table_tallies.h"
#include "data/table_format.h"

#include <cstddef>
#include <string>

namespace tessaly {

// What every row of a table is read against.
struct TableRowLayout {
    const std::string& fileName;
    const CellRules& rules;
    std::size_t columns;    // the descriptors' columns, after the molecule's
    std::size_t textColumn; // among them, the one also kept as text; npos: none
};

// Reads the row between begin and end, line lineNumber, into out (one value per column). With
// text, the cell of layout.textColumn is kept there as text; with name, the molecule field. A
// fault is noted in tally.error and ends the row.
void ParseTableRow(const TableRowLayout& layout, const char* begin, const char* end,
                   std::size_t lineNumber, double* out, std::string* text, std::string* name,
                   RowTally& tally);

// "<file>, line L, column C: ".
std::string TablePlace(const std::string& fileName, std::size_t line, std::size_t column);

// Where runs of spaces separate, spaces at the start and end of a line separate nothing.
void TrimSpaceRuns(const char*& begin, const char*& end, char delimiter);

} // namespace tessaly
