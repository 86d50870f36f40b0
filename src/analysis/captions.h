#pragma once

#include <cstdint>
#include <string>

// The title of the correlation window for a matrix kind: "Tessaly for " + "MIN matrix",
// "MEAN matrix" or "MAX matrix" (1, 2, 3).
std::string CorrelationTitle(std::int32_t matrixKind);

// "Entropy = %7.3f" with the entropy of descriptor `d` for the loaded matrix.
std::string EntropyCaption(std::int32_t d);
