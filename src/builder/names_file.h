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

} // namespace tessaly
