#pragma once

// The chosen set as text: one symbol per line, or a tab-separated table that also gives the
// reason each other descriptor was left out; and the set read back from either.

#include "analysis/chosen_set.h"
#include "data/data_folder.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// The largest set file read: far more than a table of every descriptor of a large folder.
inline constexpr std::size_t kLargestSetFile = std::size_t(64) << 20;

// "nci-chosen-set.txt": the name a saved set is offered under, after the data folder.
std::string ChosenSetFileName(const DataFolder& data);

// The members' symbols, one per line, each ending with "\n".
std::string ChosenSetLines(const DataFolder& data, const ChosenSet& set);

// "# pinned: A, B" naming the pinned members in the set's order, ending with "\n"; empty
// without pins. A comment line, so every reader of symbols skips it; ReadChosenSet pins them.
std::string PinnedLine(const DataFolder& data, const ChosenSet& set);

// The header "status\tsymbol\tentropy\tpartner\tredundancy", one row per member ("pinned" or
// "kept", with its smallest entropy), then one per reason ("dropped" with its partner and
// redundancy, or "low-entropy"), numbers with 4 decimals, as tessaly-query --propose prints.
std::string ChosenSetTable(const DataFolder& data, const ChosenSet& set);

// Either text back into a set of folder's descriptors, lines opening with "#" skipped but for
// PinnedLine's: a text whose first other line is the table's header is a table, any other one
// symbol per line (blank lines skipped, repeats counted once). Throws TessalyError naming an
// unknown symbol or a table row that cannot be read, and the file source when the text came from
// one.
ChosenSet ReadChosenSet(const DataFolder& data, std::string_view text,
                        std::string_view source = {});

// "Unknown descriptor "x" in line n (source)", with the closest symbols as tessaly-query gives
// them.
std::string UnknownSymbolText(const DataFolder& data, const std::string& symbol, std::size_t line,
                              std::string_view source = {});

// Symbols typed or pasted: one per line or several separated by commas, blanks around them and
// "#" lines skipped; each descriptor once, in the order given, and a text per unknown symbol.
struct SymbolList {
    std::vector<std::int32_t> descriptors;
    std::vector<std::string> unknown;
};
SymbolList ReadSymbolList(const DataFolder& data, std::string_view text);

} // namespace tessaly
