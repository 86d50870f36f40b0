#pragma once

// The correlation window's title and entropy caption.

#include "data/data_folder.h"

#include <cstdint>
#include <string>

namespace tessaly {

// "Tessaly for " + "MIN matrix", "MEAN matrix" or "MAX matrix".
std::string CorrelationTitle(MatrixKind kind);

// "Entropy = %7.3f" with the entropy of descriptor d for the folder's matrix.
std::string EntropyCaption(const DataFolder& data, std::int32_t d);

} // namespace tessaly
