// Descriptor tables held in memory (a notebook's data frames) as the rows of a build: the
// values are read where they lie, column by column, with no text in between.
#pragma once

#include "builder/row_source.h"
#include "builder/table_rows.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessaly {

// One table in memory. The columns are borrowed: they must outlive the build. Their values carry
// the kinds of cells as ReadCell gives them (the quiet NaN missing, kTextCell text, infinities).
struct MemoryTable {
    std::string name;           // names it in messages: "frame", "frame 2"
    std::string moleculeColumn; // the column (or index) that names the molecules
    std::size_t rows = 0;
    std::vector<std::string> symbols;
    std::vector<const double*> columns; // one per symbol, rows values each
    // The first text and the first infinite cell of each column (line: the row, from 0).
    std::vector<OddCell> odd;
    // How messages name a row ("7", "\"aspirin\""); rows not named here go by their number.
    std::map<std::size_t, std::string> rowNames;
    // With the Column rule: each row's dataset, kNoDataset for none.
    std::vector<std::uint32_t> datasets;
};

// The tables' rows put in datasets by rule: Slices cuts the first table, Files makes each table
// a dataset named by names, Column takes each row's dataset from the table's datasets, named by
// names (rule.column names the column). Throws TessalyError for a table without descriptor
// columns, an empty or repeated symbol, or tables whose columns differ.
std::unique_ptr<RowSource> OpenMemoryRows(std::vector<MemoryTable> tables,
                                          std::vector<std::string> names, const DatasetRule& rule);

} // namespace tessaly
