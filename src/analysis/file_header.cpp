// The comment lines at the top of saved lists and sets.
#include "analysis/file_header.h"

#include <algorithm>

namespace tessaly {

namespace {

std::string line(const std::string& key, std::string value) {
    // value is a copy, so it can be edited in place. A line end left in it would start a line
    // without "#", which readers would not skip. "\r\n" becomes two blanks.
    std::replace_if(
        value.begin(), value.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return "# " + key + value + "\n";
}

} // namespace

std::string CommentHeader(const FileOrigin& origin) {
    return line("Tessaly ", origin.contents) + line("data folder: ", origin.folder) +
           line("matrix: ", origin.matrix) + line("thresholds: ", origin.thresholds) +
           line("written: ", origin.written);
}

std::string MatrixName(MatrixKind kind) {
    switch (kind) {
    case MatrixKind::Minimum:
        return "MIN";
    case MatrixKind::Mean:
        return "MEAN";
    // Leaves the switch for the return below, so the function returns a name on every path.
    case MatrixKind::Maximum:
        break;
    }
    return "MAX";
}

} // namespace tessaly
