#pragma once

// The detail card's texts on one line of a result list.

#include "analysis/selection.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessaly {

struct DetailReport {
    std::string title;           // " Descriptor : " + symbol
    std::string nameLine;        // "Name : " + full name
    std::string entropyLine;     // "entropy = %7.3f", the entropy for the folder's matrix
    std::string correlationLine; // "correlation with %s = %7.3f", chosen symbol, signed value
    // "min %.3f  mean %.3f  max %.3f  spread %.3f" of the same entry in the three matrices;
    // empty unless all three are loaded.
    std::string pairLine;
    // The listed descriptor's r with the activity per dataset (RelevanceCaption); empty
    // without an activity.
    std::string relevanceLine{};
};

// The report on the descriptor shown in row of list, against the list's chosen descriptor; the
// correlation is the entry in row chosen, column d, signed as stored. Nothing when row is not
// one of the list's rows, for instance -1 when no row is selected.
std::optional<DetailReport> ComposeReport(const DataFolder& data, const ResultList& list,
                                          std::int32_t row);

} // namespace tessaly
