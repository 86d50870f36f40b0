#pragma once

// The fixed choices of the threshold selectors, and one set of thresholds as a value.

#include "analysis/selection.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tessaly {

// The choices of one selector, top to bottom, and the one chosen at first.
struct ThresholdChoices {
    std::span<const std::string_view> items;
    std::int32_t defaultItem; // 0-based position in items
};

const ThresholdChoices& CorrelationChoices(ResultKind kind);
const ThresholdChoices& EntropyChoices();

struct Thresholds {
    float positive;
    float uncorrelated;
    float negative;
    float entropy;

    float For(ResultKind kind) const;
};

// The thresholds the correlation window starts with.
Thresholds DefaultThresholds();

} // namespace tessaly
