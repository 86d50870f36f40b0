// Descriptor tables as the rows of a build: one table sliced into datasets, one dataset per
// table, or one table grouped by a column's values.
#pragma once

#include "builder/dataset_split.h"
#include "builder/progress.h"
#include "builder/row_source.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessaly {

// How the rows of the tables are put in datasets.
struct DatasetRule {
    enum class Kind { Slices, Files, Column };
    Kind kind = Kind::Slices;
    std::size_t slices = 4; // Slices: how many
    SplitMethod split = SplitMethod::RoundRobin;
    std::uint64_t seed = 1;
    std::string column; // Column: the column whose values name the datasets
};

// Throws TessalyError, naming the source's place, when a dataset the rule promised got none of
// the rows (rows: how many each dataset got in a whole pass).
void CheckDatasetsFilled(const RowSource& source, const DatasetRule& rule,
                         const std::vector<std::size_t>& rows);

// The tables at paths, each named in messages by its path; names are the datasets' names when
// each table is one. Reads the headers at once: throws TessalyError for a table that cannot be
// read, tables whose columns differ, or a grouping column that is none of them. Warns through
// progress of a table that looks transposed.
std::unique_ptr<RowSource> OpenTableRows(const std::vector<std::string>& paths,
                                         const std::vector<std::string>& names,
                                         const TableReadOptions& options, const DatasetRule& rule,
                                         const Progress& progress = {});

// The name a file gives its dataset: its name without folders and extension (".gz" and the one
// before it).
std::string DatasetNameOf(const std::string& path);

// The datasets' names of files that are one dataset each: given (the first ones), else the
// files' names. Throws TessalyError when two are the same.
std::vector<std::string> DatasetNamesOf(const std::vector<std::string>& files,
                                        std::vector<std::string> given = {});

} // namespace tessaly
