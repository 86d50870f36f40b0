// The pair view: a pair's evidence per dataset.
#include "ui/pair_view_window.h"

#include "analysis/evidence_report.h"
#include "data/errors.h"
#include "ui/display_text.h"
#include "ui/plot_canvas.h"

namespace tessaly {

PairViewWindow::PairViewWindow(QWidget* parent) : EvidenceWindow(parent) {
    setWindowTitle(QStringLiteral("Pair view"));
    canvas->setAccessibleName(QStringLiteral("Scatter plot of the pair"));
}

void PairViewWindow::ShowPair(const DataFolder& loaded, std::int32_t a, std::int32_t b) {
    const QString title = QStringLiteral("Pair view: ") + ToDisplay(loaded.At(a).symbol) +
                          QStringLiteral(" and ") + ToDisplay(loaded.At(b).symbol);
    const FolderEvidence evidence = OpenEvidence(loaded);
    if (!evidence.file) {
        showProblem(title, PairHeading(loaded, a, b, 0),
                    NoEvidenceText(evidence.problem, loaded.folder));
        return;
    }
    const EvidenceFile& file = *evidence.file;
    try {
        const auto first = static_cast<std::size_t>(a), second = static_cast<std::size_t>(b);
        const std::vector<std::string> lines = PairDatasetLines(file.Pair(first, second));
        canvas->SetDrawing({});
        showEvidence(title, PairHeading(loaded, a, b, file.MinShared()), lines);
    } catch (const TessalyError& error) {
        showProblem(title, PairHeading(loaded, a, b, 0),
                    NoEvidenceText(error.what(), loaded.folder));
    }
}

} // namespace tessaly
