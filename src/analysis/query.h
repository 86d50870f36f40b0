#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The question the correlation window answers, asked from a script: the three result lists of
// one descriptor on the shared state, as text.

struct TQueryThresholds {
    float Positive;
    float Uncorrelated;
    float Negative;
    float Entropy;
};

// The thresholds the correlation window starts with.
TQueryThresholds DefaultQueryThresholds();

enum class TQueryFormat {
    Lines, // "[positive]", the list box lines, "[uncorrelated]", ..., "[negative]", ...
    Tsv,   // kind, rank, symbol, correlation, entropy, name: one row per listed descriptor
};

// The number of the first descriptor whose symbol is `symbol`, if any.
std::optional<std::int32_t> FindDescriptor(std::string_view symbol);

// Computes the three kinds for descriptor `index`, in the order 1, 2, 3, exactly as the window
// does, and writes them in `format`. Each line ends with "\n".
std::string RunQuery(std::int32_t index, const TQueryThresholds& thresholds, TQueryFormat format);
