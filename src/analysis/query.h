#pragma once

// The question the correlation window answers, asked from a script: the three result lists of
// one descriptor, as text.

#include "analysis/thresholds.h"
#include "data/data_folder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

enum class QueryFormat {
    Lines, // "[positive]", the list box lines, "[uncorrelated]", ..., "[negative]", ...
    Tsv,   // kind, rank, symbol, correlation, entropy, name: one row per listed descriptor
};

// The number of the first descriptor whose symbol is symbol, if any.
std::optional<std::int32_t> FindDescriptor(const DataFolder& data, std::string_view symbol);

// The three kinds for descriptor chosen, in the order positive, uncorrelated, negative, exactly
// as the window computes them, written in format. Each line ends with "\n".
std::string RunQuery(const DataFolder& data, std::int32_t chosen, const Thresholds& thresholds,
                     QueryFormat format);

} // namespace tessaly
