#pragma once

// The names file of tessaly-build.

#include <map>
#include <string>
#include <string_view>

namespace tessaly {

// Full names by symbol from lines "symbol TAB full name" (or "symbol,full name" in a line
// without a tab). Empty lines are skipped; blanks
// around the symbol are trimmed; a later line for the same symbol replaces an earlier one.
// Throws TessalyError "<file>, line L: ..." for a line without a tab or comma or with an empty
// symbol.
std::map<std::string, std::string> ParseNames(std::string_view text, const std::string& fileName);

// Reads and parses the file at path; throws TessalyError when it cannot be read.
std::map<std::string, std::string> ReadNames(const std::string& path);

// The names file that goes with a descriptor table: "descriptors.names.tsv" beside
// "descriptors.tsv" (the table's last extension replaced; added to a name without one).
// tessaly-build --write-table writes it, and a build from the table reads it unless --names
// names another.
std::string NamesFileBeside(const std::string& table);

// "symbol TAB full name" lines, in the map's order; tabs and line ends inside a name become
// blanks, so ParseNames reads back the same names.
std::string NamesText(const std::map<std::string, std::string>& names);

} // namespace tessaly
