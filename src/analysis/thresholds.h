#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The fixed choices of a threshold selector, top to bottom, and the one chosen at first.
struct TThresholdChoices {
    std::span<const std::string_view> Items;
    std::int32_t DefaultItem; // 0-based position in Items
};

// The correlation thresholds of kind 1 (positive), 2 (uncorrelated) or 3 (negative).
const TThresholdChoices& CorrelationChoices(std::int32_t kind);

// The entropy thresholds.
const TThresholdChoices& EntropyChoices();
