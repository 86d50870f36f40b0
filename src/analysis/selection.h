#pragma once

// The three result lists of the correlation window: which descriptors pass a threshold for
// a chosen descriptor, in display order, and their lines.

#include "data/data_folder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessaly {

enum class ResultKind {
    Positive = 1,     // c >= threshold, strongest first
    Uncorrelated = 2, // |c| <= threshold, nearest to zero first
    Negative = 3,     // c <= threshold, most negative first
};

inline constexpr std::array<ResultKind, 3> kResultKinds{
    ResultKind::Positive, ResultKind::Uncorrelated, ResultKind::Negative};

// Where a kind's list sits in arrays of the three: 0, 1, 2.
constexpr std::size_t ResultKindIndex(ResultKind kind) {
    return static_cast<std::size_t>(kind) - 1;
}

// "positive", "uncorrelated" or "negative".
const char* ResultKindName(ResultKind kind);

struct ResultList {
    ResultKind kind = ResultKind::Positive;
    std::int32_t chosen = 0;               // the descriptor the list is about
    std::vector<std::int32_t> descriptors; // descriptor numbers, top line first
    std::vector<std::string> lines;        // "%7.3f  -  %s": signed correlation, symbol
};

// Every descriptor j other than chosen whose entropy for the folder's matrix is at least
// entropyThreshold and whose correlation in row j, column chosen passes the test of kind against
// corrThreshold, ascending. Equality passes; the candidate's own entropy decides.
std::vector<std::int32_t> ComputeSelection(const DataFolder& data, std::int32_t chosen,
                                           ResultKind kind, float entropyThreshold,
                                           float corrThreshold);

// The selection ordered for display (SortIndex on the correlation, or on its magnitude for
// the uncorrelated kind), with one line per descriptor.
ResultList BuildResultList(const DataFolder& data, std::int32_t chosen, ResultKind kind,
                           const std::vector<std::int32_t>& selection);

// ComputeSelection, then BuildResultList.
ResultList SelectResults(const DataFolder& data, std::int32_t chosen, ResultKind kind,
                         float entropyThreshold, float corrThreshold);

} // namespace tessaly
