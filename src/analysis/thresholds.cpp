#include "analysis/thresholds.h"

#include "analysis/selection.h"

#include <array>
#include <stdexcept>

namespace {

constexpr std::array<std::string_view, 8> kPositive{"1.00", "0.99", "0.95", "0.90",
                                                    "0.85", "0.80", "0.75", "0.70"};
constexpr std::array<std::string_view, 8> kUncorrelated{"0.01", "0.05", "0.10", "0.15",
                                                        "0.20", "0.25", "0.30", "0.35"};
constexpr std::array<std::string_view, 8> kNegative{"-1.00", "-0.99", "-0.95", "-0.90",
                                                    "-0.85", "-0.80", "-0.75", "-0.70"};
constexpr std::array<std::string_view, 10> kEntropy{"0.0", "0.1", "0.2", "0.3", "0.4",
                                                    "0.5", "0.6", "0.7", "0.8", "0.9"};

const TThresholdChoices kPositiveChoices{kPositive, 3};
const TThresholdChoices kUncorrelatedChoices{kUncorrelated, 2};
const TThresholdChoices kNegativeChoices{kNegative, 3};
const TThresholdChoices kEntropyChoices{kEntropy, 0};

} // namespace

const TThresholdChoices& CorrelationChoices(std::int32_t kind) {
    switch (kind) {
    case KindPositive:
        return kPositiveChoices;
    case KindUncorrelated:
        return kUncorrelatedChoices;
    case KindNegative:
        return kNegativeChoices;
    default:
        throw std::invalid_argument("result kind must be 1, 2 or 3");
    }
}

const TThresholdChoices& EntropyChoices() {
    return kEntropyChoices;
}
