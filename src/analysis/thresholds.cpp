// The fixed choices of the threshold selectors and their defaults.
#include "analysis/thresholds.h"

#include "data/numbers.h"

#include <array>
#include <cstddef>

namespace tessaly {

namespace {

constexpr std::array<std::string_view, 8> kPositive{"1.00", "0.99", "0.95", "0.90",
                                                    "0.85", "0.80", "0.75", "0.70"};
constexpr std::array<std::string_view, 8> kUncorrelated{"0.01", "0.05", "0.10", "0.15",
                                                        "0.20", "0.25", "0.30", "0.35"};
constexpr std::array<std::string_view, 8> kNegative{"-1.00", "-0.99", "-0.95", "-0.90",
                                                    "-0.85", "-0.80", "-0.75", "-0.70"};
constexpr std::array<std::string_view, 10> kEntropy{"0.0", "0.1", "0.2", "0.3", "0.4",
                                                    "0.5", "0.6", "0.7", "0.8", "0.9"};

// The second value is a 0-based position, so the selectors start at "0.90", "0.10", "-0.90" and
// "0.0". Each span only points at its array above, which therefore has to live as long as the
// choices do.
const ThresholdChoices kPositiveChoices{kPositive, 3};
const ThresholdChoices kUncorrelatedChoices{kUncorrelated, 2};
const ThresholdChoices kNegativeChoices{kNegative, 3};
const ThresholdChoices kEntropyChoices{kEntropy, 0};

// The default is parsed from the text of the item itself, so the number cannot drift from what the
// list holds. The position is not checked: defaultItem must lie within items.
float defaultOf(const ThresholdChoices& choices) {
    return ReadSingle(choices.items[static_cast<std::size_t>(choices.defaultItem)]);
}

} // namespace

const ThresholdChoices& CorrelationChoices(ResultKind kind) {
    switch (kind) {
    case ResultKind::Positive:
        return kPositiveChoices;
    case ResultKind::Uncorrelated:
        return kUncorrelatedChoices;
    case ResultKind::Negative:
        break;
    }
    // Reached by Negative through its break, and by any value outside the enumerators, so every
    // path returns a reference.
    return kNegativeChoices;
}

const ThresholdChoices& EntropyChoices() {
    return kEntropyChoices;
}

float Thresholds::For(ResultKind kind) const {
    switch (kind) {
    case ResultKind::Positive:
        return positive;
    case ResultKind::Uncorrelated:
        return uncorrelated;
    case ResultKind::Negative:
        break;
    }
    return negative;
}

Thresholds DefaultThresholds() {
    // Filled by position in the member order of Thresholds; all four are floats, so a swapped pair
    // would still compile.
    return {defaultOf(CorrelationChoices(ResultKind::Positive)),
            defaultOf(CorrelationChoices(ResultKind::Uncorrelated)),
            defaultOf(CorrelationChoices(ResultKind::Negative)), defaultOf(EntropyChoices())};
}

} // namespace tessaly
