// The correlation window's title and entropy caption.
#include "analysis/captions.h"

#include "data/numbers.h"

namespace tessaly {

std::string CorrelationTitle(MatrixKind kind) {
    switch (kind) {
    case MatrixKind::Minimum:
        return "Tessaly for MIN matrix";
    case MatrixKind::Mean:
        return "Tessaly for MEAN matrix";
    case MatrixKind::Maximum:
        break;
    }
    return "Tessaly for MAX matrix";
}

std::string EntropyCaption(const DataFolder& data, std::int32_t d) {
    return "Entropy = " + FormatNumber(data.Entropy(d));
}

} // namespace tessaly
