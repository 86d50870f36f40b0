#include "analysis/captions.h"

#include "app/sharedstate.h"
#include "data/numbers.h"

#include <cstddef>

std::string CorrelationTitle(std::int32_t matrixKind) {
    switch (matrixKind) {
    case 1:
        return "Tessaly for MIN matrix";
    case 2:
        return "Tessaly for MEAN matrix";
    case 3:
        return "Tessaly for MAX matrix";
    default:
        return "Tessaly";
    }
}

std::string EntropyCaption(std::int32_t d) {
    return "Entropy = " +
           FormatNumber(Descriptors[static_cast<std::size_t>(d)].GetEntropy(MatrixKind - 1));
}
