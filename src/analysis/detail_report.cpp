// The detail card's texts on one line of a result list.
#include "analysis/detail_report.h"

#include "analysis/captions.h"
#include "analysis/evidence_report.h"
#include "analysis/pair_statistics.h"
#include "analysis/relevance_caption.h"
#include "data/numbers.h"

#include <cstddef>

namespace tessaly {

// Gathers the card's texts for one result line, working from the pair of the list's chosen
// descriptor and the one in the row. The base texts are always filled, while the lines on the
// three matrices and on the datasets depend on what is loaded.
std::optional<DetailReport> ComposeReport(const DataFolder& data, const ResultList& list,
                                          std::int32_t row, const EvidenceFile* evidence) {
    if (row < 0 || static_cast<std::size_t>(row) >= list.descriptors.size())
        return std::nullopt;
    const std::int32_t d = list.descriptors[static_cast<std::size_t>(row)];
    const Descriptor& listed = data.At(d);
    // The values follow the declaration order of DetailReport; the two empty braces hold the
    // places of pairLine and datasetLines, filled further down when their data exists.
    DetailReport report{
        " Descriptor : " + listed.symbol,
        "Name : " + listed.fullName,
        "entropy = " + FormatNumber(data.Entropy(d)),
        "correlation with " + data.At(list.chosen).symbol + " = " +
            FormatNumber(data.Correlation(list.chosen, d)),
        {},
        "(" + MatrixCaption(data.kind) + ")",
        {},
        list.chosen,
        d,
    };
    report.relevanceLine = RelevanceCaption(data, d);
    if (HasAllMatrices(data)) {
        const auto at = [&](MatrixKind kind) {
            // Reads row chosen, column d in each matrix, without comparing the mirrored entry.
            return data.Matrix(kind)(static_cast<std::size_t>(list.chosen),
                                     static_cast<std::size_t>(d));
        };
        report.pairLine = "min " + FormatShown(at(MatrixKind::Minimum), 3) + "  mean " +
                          FormatShown(at(MatrixKind::Mean), 3) + "  max " +
                          FormatShown(at(MatrixKind::Maximum), 3) + "  spread " +
                          FormatShown(Spread(data, list.chosen, d), 3);
    }
    // The chosen descriptor's own row gets no dataset lines, as it would be paired with itself.
    if (evidence && d != list.chosen)
        report.datasetLines = PairDatasetLines(
            evidence->Pair(static_cast<std::size_t>(list.chosen), static_cast<std::size_t>(d)),
            evidence->MinShared());
    return report;
}

} // namespace tessaly
