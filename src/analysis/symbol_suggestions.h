#pragma once

// The symbols a user probably meant when a symbol is not in the descriptor list.

#include "data/data_folder.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// At most limit distinct symbols of the loaded folder, closest first: those equal to wanted
// ignoring case, then by edit distance ignoring case (the longer of one and a third of wanted's
// length at most, a swap of two neighbours counting as one edit), or those that begin with wanted
// ignoring case; list order among equals.
std::vector<std::string> SuggestSymbols(const DataFolder& data, std::string_view wanted,
                                        std::size_t limit = 3);

// The suggestions for wanted as a line of a message: "\ndid you mean: a, b?", or nothing when
// there are none.
std::string DidYouMean(const DataFolder& data, std::string_view wanted);

// "no descriptor with the symbol "x" in FOLDER/properties.txt", then DidYouMean's line.
std::string NoSuchSymbolText(const DataFolder& data, std::string_view wanted);

} // namespace tessaly
