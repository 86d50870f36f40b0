// The activity a build relates every descriptor to, when it comes from a file of its own:
// values by molecule identifier, joined to the table's rows as one more column.
#pragma once

#include "builder/row_source.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessaly {

struct ActivityValues {
    std::string name; // the value column's name
    std::unordered_map<std::string, double> byMolecule;
};

// Reads an activity file: a table whose first column identifies the molecules, and column (or,
// when column is empty, the only other column) their activity. Throws TessalyError for a file
// that cannot be read, a missing column, a value that is not a number, or an identifier given
// two different values.
ActivityValues ReadActivityFile(const std::string& path, const std::string& column,
                                const std::vector<std::string>& missing);

// The rows of rows with one more column after the others, named activity.name: the activity
// of each row's molecule, missing where the file has none. rows must keep the molecules' names
// (TableReadOptions::moleculeNames). Throws TessalyError when the table already has a column of
// that name.
std::unique_ptr<RowSource> WithActivityColumn(std::unique_ptr<RowSource> rows,
                                              ActivityValues activity);

} // namespace tessaly
