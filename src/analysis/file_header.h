#pragma once

// Where a saved list or set came from, as "#" comment lines at the top of the file: the data
// folder, the matrix, the thresholds and the date. Every reader of these files skips such lines.

#include "data/descriptor.h"

#include <string>

namespace tessaly {

struct FileOrigin {
    std::string contents;   // what the file holds: "chosen set", "list ..."
    std::string folder;     // the data folder
    std::string matrix;     // the matrix, or how the figures combine the matrices
    std::string thresholds; // as chosen
    std::string written;    // date and time
};

// "# Tessaly " + contents, then "# data folder: ...", "# matrix: ...", "# thresholds: ...",
// "# written: ..." lines; line ends inside a value become blanks, so each stays one line.
std::string CommentHeader(const FileOrigin& origin);

// "MIN", "MEAN" or "MAX".
std::string MatrixName(MatrixKind kind);

} // namespace tessaly
