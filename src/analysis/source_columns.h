// The descriptor tables a data folder was built from, as its about.txt names them, and the
// export of some of their columns (identifiers and chosen descriptors) for a notebook.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

struct AboutFile;

struct SourceTable {
    std::string path;    // as about.txt gives it: absolute
    std::string dataset; // the dataset of all its rows when each table is one; empty otherwise
};

struct SourceTables {
    std::vector<SourceTable> tables;
    std::vector<std::string> identifiers; // identifier columns beyond the first
    std::string datasetColumn;            // the column that names each row's dataset, if any
    char delimiter = 0;                   // the one forced at the build; 0: detected
};

// The tables about.txt names ("table 1 path = ...", one per table, with "dataset N" the dataset
// of table N when the split is by files). Throws TessalyError, naming aboutPath, when about.txt
// is missing or names none: folders built from molecules without --write-table, or by an
// earlier tessaly-build, keep no table.
SourceTables SourceTablesOf(const AboutFile& about, const std::string& aboutPath);

// Throws TessalyError, with its path, for the first table that is no longer there.
void CheckSourceTablesPresent(const SourceTables& sources);

// Throws TessalyError when the file at path is one of the tables (under any name): the export
// would replace what it reads.
void CheckExportTarget(const SourceTables& sources, const std::string& path);

// Writes, to write, a table of the sources' first column (the molecule), their identifier
// columns, the dataset (a column "dataset" when there are several tables, or the table's own
// dataset column), then the columns of symbols in their order; one row per row of every table,
// table after table. delimiter is ',' (quoted as CSV wants) or '\t'; cells are copied as they
// are, except that numbers written with a decimal comma get a point. The tables are read in
// pieces, never whole. Returns the number of rows written. Throws TessalyError, naming the
// table's path, when a table is gone or cannot be read, lacks a column or has a row that its
// header does not fit; write throws to stop the export.
std::size_t ExportColumns(const SourceTables& sources, const std::vector<std::string>& symbols,
                          char delimiter, const std::function<void(std::string_view)>& write);

} // namespace tessaly
