/*
 * Looks the --matrix text up in one table that gives both the matrix for redundancy and the matrix
 * kind to load, and words the message for a text that is refused.
 */
#include "analysis/matrix_choice.h"

#include <map>

namespace tessaly {

std::optional<MatrixChoice> FindMatrixChoice(const std::string& text, bool worstAllowed) {
    static const std::map<std::string, MatrixChoice> choices = {
        {"worst", {RedundancyMatrix::Worst, MatrixKind::Minimum}},
        {"min", {RedundancyMatrix::Minimum, MatrixKind::Minimum}},
        {"mean", {RedundancyMatrix::Mean, MatrixKind::Mean}},
        {"max", {RedundancyMatrix::Maximum, MatrixKind::Maximum}},
    };
    const auto found = choices.find(text);
    // "worst" is refused like an unknown text where it is not allowed, so MatrixChoiceError needs
    // the same worstAllowed to list the right choices.
    if (found == choices.end() || (!worstAllowed && text == "worst"))
        return std::nullopt;
    return found->second;
}

std::string MatrixChoiceError(const std::string& text, bool worstAllowed) {
    return std::string("--matrix must be ") + (worstAllowed ? "worst, " : "") +
           "min, mean or max, not \"" + text + "\"";
}

} // namespace tessaly
