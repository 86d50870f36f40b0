#pragma once

// What a data folder keeps of the user's work between runs: its chosen set with pins and
// reasons, the set window's two thresholds and the correlation window's choices. Everything is
// kept by symbol, so a folder built again finds whatever it still holds.

#include "analysis/chosen_set.h"
#include "data/data_folder.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// The correlation window's choices, as the texts of its boxes' items.
struct CorrelationWindowChoices {
    std::string descriptor;                // symbol; empty when not kept
    std::array<std::string, 4> thresholds; // positive, uncorrelated, negative, entropy
};

struct SavedSet {
    ChosenSet set;
    float markAt = 0.90f;    // members at or above it are marked; the proposal's maximum
    float minEntropy = 0.0f; // the proposal's minimum entropy
    CorrelationWindowChoices choices;
};

// The file that keeps the folder's set, relative to the user's data folder: one per absolute
// folder path, named by the folder's last part (for a person looking) and a hash of the whole
// path (so two folders of one name never share a file).
std::string SavedSetFileName(const std::string& absoluteFolder);

// The text of the file of data, kept under absoluteFolder: "#" comment lines, "key<TAB>value"
// lines, then the set as the table of chosen_set_file.h.
std::string SavedSetText(const DataFolder& data, const SavedSet& saved,
                         const std::string& absoluteFolder);

// The file read back for data. Symbols the folder no longer holds are left out, and a text
// kept for another folder (or unreadable) gives the defaults: a saved set is never an error.
SavedSet ReadSavedSet(const DataFolder& data, std::string_view text,
                      const std::string& absoluteFolder);

// The symbols of the set's members that the folder to lacks; from numbers the set.
std::vector<std::string> MissingSymbols(const ChosenSet& set, const std::vector<Descriptor>& from,
                                        const DataFolder& to);

} // namespace tessaly
