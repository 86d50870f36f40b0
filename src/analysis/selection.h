#pragma once

#include "data/VarObject.h"

#include <cstdint>
#include <string>
#include <vector>

// The three kinds of result, numbered as every caller numbers them.
inline constexpr std::int32_t KindPositive = 1;     // c >= threshold, strongest first
inline constexpr std::int32_t KindUncorrelated = 2; // |c| <= threshold, nearest to zero first
inline constexpr std::int32_t KindNegative = 3;     // c <= threshold, most negative first

// The selection state, one instance for the whole run. The window writes the inputs before
// every computation; the detail report reads the lists and their display orders.
extern std::int32_t SelectedIndex; // descriptor number of the chosen descriptor
extern float EntropyThreshold;     // minimum entropy of a listed candidate
extern float CorrThreshold;        // threshold of the most recently computed kind
extern TVectorInteger PosList;     // descriptor numbers that passed, ascending
extern TVectorInteger NoCorrList;
extern TVectorInteger NegList;
extern TVectorInteger PosOrder; // positions in the list above, in display order
extern TVectorInteger NoCorrOrder;
extern TVectorInteger NegOrder;

// The list and the display order of one kind (1, 2 or 3).
TVectorInteger& SelectionList(std::int32_t kind);
TVectorInteger& DisplayOrder(std::int32_t kind);

// Keeps in the list of `kind` every descriptor j other than `index` whose entropy for the loaded
// matrix is at least `entropyThreshold` and whose correlation Correlations[j][index] passes the
// test of the kind against `corrThreshold`. Equality passes. The other two kinds are untouched.
void ComputeSelection(std::int32_t index, std::int32_t kind, float entropyThreshold,
                      float corrThreshold);

// The lines of the list box of `kind`, top to bottom ("%7.3f  -  %s": the signed correlation
// with `index`, then the symbol), and the new display order of the kind. An empty selection
// gives no line and leaves the former display order as it was.
std::vector<std::string> BuildResultList(std::int32_t kind, std::int32_t index);

// Back to the start-up state: no descriptor chosen, zero thresholds, all lists empty.
void ResetSelectionState();
