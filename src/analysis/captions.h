#pragma once

// The correlation window's title and entropy caption, and the names of the entropies a window
// shows or a rule uses.

#include "data/data_folder.h"

#include <cstdint>
#include <string>

namespace tessaly {

// "Tessaly for " + "MIN matrix", "MEAN matrix" or "MAX matrix".
std::string CorrelationTitle(MatrixKind kind);

// "Entropy = %7.3f" with the entropy of descriptor d for the folder's matrix.
std::string EntropyCaption(const DataFolder& data, std::int32_t d);

// Each descriptor has three entropies, one per matrix: "min matrix", "mean matrix", "max matrix".
std::string MatrixCaption(MatrixKind kind);
// "entropy (mean matrix)": the one the lists filter on and the card shows for that matrix.
std::string EntropyName(MatrixKind kind);
// The entropy the proposal and the chosen set's worst case use.
inline constexpr const char* kWorstEntropyName = "smallest entropy over the three";

} // namespace tessaly
