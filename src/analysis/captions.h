#pragma once

// The correlation window's title and entropy caption.

#include "data/dataset.h"

#include <cstdint>
#include <string>

// "Tessaly for " + "MIN matrix", "MEAN matrix" or "MAX matrix".
std::string CorrelationTitle(MatrixKind kind);

// "Entropy = %7.3f" with the entropy of descriptor d for the dataset's matrix.
std::string EntropyCaption(const Dataset& dataset, std::int32_t d);
