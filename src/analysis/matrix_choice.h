// The matrix a command line's --matrix names, for the programs and the Python module alike.
#pragma once

#include "analysis/pair_statistics.h"
#include "data/descriptor.h"

#include <optional>
#include <string>

namespace tessaly {

// The matrix used for redundancy and the one file read for it (worst: the minimum file, the
// maximum one read beside it).
struct MatrixChoice {
    RedundancyMatrix redundancy;
    MatrixKind kind;
};

// "min", "mean" or "max", and "worst" where worstAllowed; nothing for any other text.
std::optional<MatrixChoice> FindMatrixChoice(const std::string& text, bool worstAllowed);

// The message for a text FindMatrixChoice does not know.
std::string MatrixChoiceError(const std::string& text, bool worstAllowed);

} // namespace tessaly
