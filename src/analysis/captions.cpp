// The correlation window's title and entropy caption; the names of the entropies.
#include "analysis/captions.h"

#include "analysis/file_header.h"
#include "data/numbers.h"

namespace tessaly {

std::string CorrelationTitle(MatrixKind kind) {
    switch (kind) {
    case MatrixKind::Minimum:
        return "Tessaly for MIN matrix";
    case MatrixKind::Mean:
        return "Tessaly for MEAN matrix";
    case MatrixKind::Maximum:
        // Leaves the switch for the final return, so every path returns a title.
        break;
    }
    return "Tessaly for MAX matrix";
}

// Takes no kind: the figure follows the data's current matrix.
std::string EntropyCaption(const DataFolder& data, std::int32_t d) {
    return "Entropy = " + FormatNumber(data.Entropy(d));
}

std::string MatrixCaption(MatrixKind kind) {
    std::string name = MatrixName(kind);
    // Plain letter arithmetic, right only for A to Z: 'M' becomes 'm'. MatrixName must therefore
    // give capitals alone.
    for (char& c : name)
        c = static_cast<char>(c - 'A' + 'a');
    return name + " matrix";
}

std::string EntropyName(MatrixKind kind) {
    return "entropy (" + MatrixCaption(kind) + ")";
}

} // namespace tessaly
