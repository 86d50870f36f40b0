#pragma once

// The detail card's texts on one line of a result list.

#include "analysis/selection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessaly {

struct DetailReport {
    std::string title;           // " Descriptor : " + symbol
    std::string nameLine;        // "Name : " + full name
    std::string entropyLine;     // "entropy = %7.3f", the entropy for the folder's matrix
    std::string correlationLine; // "correlation with %s = %7.3f", chosen symbol, signed value
    // "min %.3f  mean %.3f  max %.3f  spread %.3f" of the same entry in the three matrices;
    // empty unless all three are loaded.
    std::string pairLine;
    // Beside the entropy line: which of the descriptor's three entropies it is, "(mean matrix)".
    std::string entropyNote;
    // The pair per dataset from the folder's evidence (PairDatasetLines); empty without it.
    std::vector<std::string> datasetLines;
    // The pair reported on: the list's chosen descriptor and the line's.
    std::int32_t chosen = -1;
    std::int32_t descriptor = -1;
    // The listed descriptor's r with the activity per dataset (RelevanceCaption); empty
    // without an activity.
    std::string relevanceLine{};
};

class EvidenceFile;

// The report on the descriptor shown in row of list, against the list's chosen descriptor; the
// correlation is the entry in row chosen, column d, signed as stored. Nothing when row is not
// one of the list's rows, for instance -1 when no row is selected. With the folder's evidence
// the report adds the pair's lines per dataset.
std::optional<DetailReport> ComposeReport(const DataFolder& data, const ResultList& list,
                                          std::int32_t row, const EvidenceFile* evidence = nullptr);

} // namespace tessaly
