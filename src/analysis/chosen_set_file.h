#pragma once

// The chosen set as text: one symbol per line, or a tab-separated table that also gives the
// reason each other descriptor was left out; and the set read back from either.

#include "analysis/chosen_set.h"
#include "data/data_folder.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaly {

// The largest set file read: far more than a table of every descriptor of a large folder.
inline constexpr std::size_t kLargestSetFile = std::size_t(64) << 20;

// The members' symbols, one per line, each ending with "\n".
std::string ChosenSetLines(const DataFolder& data, const ChosenSet& set);

// The header "status\tsymbol\tentropy\tpartner\tredundancy", one row per member ("pinned" or
// "kept", with its smallest entropy), then one per reason ("dropped" with its partner and
// redundancy, or "low-entropy"), numbers with 4 decimals, as tessaly-query --propose prints.
std::string ChosenSetTable(const DataFolder& data, const ChosenSet& set);

// Either text back into a set of folder's descriptors: a text opening with the table's header
// is a table, any other one symbol per line (blank lines skipped, repeats counted once). Throws
// TessalyError naming an unknown symbol or a table row that cannot be read.
ChosenSet ReadChosenSet(const DataFolder& data, std::string_view text);

} // namespace tessaly
