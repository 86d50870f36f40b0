#pragma once

// A result list as others take it: copied as text or as TSV, saved to a file, and the line that
// says how many descriptors it holds.

#include "analysis/selection.h"
#include "data/data_folder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessaly {

// The given rows of the list, or all of them when rows is empty: its lines as shown, one per
// line, each ending with "\n".
std::string ListLinesText(const ResultList& list, const std::vector<std::int32_t>& rows);

// The same rows as TSV: "symbol correlation entropy name", one row per line with the correlation
// shown on the line and the entropy for the folder's matrix, both with 4 decimals and ".".
// Tabs and line ends in names become blanks, so every row keeps its four fields.
std::string ListTsv(const DataFolder& data, const ResultList& list,
                    const std::vector<std::int32_t>& rows);

// "X0-negative.tsv": the name a saved list is offered under, the chosen descriptor's symbol
// with blanks and path separators made "_".
std::string ListFileName(const DataFolder& data, const ResultList& list);

// "4 of 11 pass correlation >= 0.90": how many of the other descriptors the list holds and the
// test they pass, in the threshold texts as chosen; a non-zero entropy threshold is named too
// ("..., std. entropy >= 0.3").
std::string ListCountCaption(ResultKind kind, std::size_t shown, std::size_t candidates,
                             const std::string& corrThreshold, const std::string& entropyThreshold);

} // namespace tessaly
