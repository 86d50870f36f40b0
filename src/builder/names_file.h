#pragma once

// The names file of tessaly-build.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace tessaly {

// The largest names file read: far more than any descriptor set's names.
inline constexpr std::size_t kLargestNamesFile = std::size_t(64) << 20;

// Full names by symbol from lines "symbol TAB full name" (or "symbol,full name" in a line
// without a tab), either in double quotes as spreadsheets write them (a quoted symbol may hold
// a comma). A byte-order mark and empty lines are skipped; blanks around the symbol are
// trimmed; a later line for the same symbol replaces an earlier one.
// Throws TessalyError "<file>, line L: ..." for a line without a tab or comma or with an empty
// symbol.
std::map<std::string, std::string> ParseNames(std::string_view text, const std::string& fileName);

// Reads and parses the regular file at path of at most kLargestNamesFile bytes; throws
// TessalyError when it is something else or cannot be read.
std::map<std::string, std::string> ReadNames(const std::string& path);

} // namespace tessaly
