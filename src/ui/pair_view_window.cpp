// The pair view: a pair's evidence per dataset.
#include "ui/pair_view_window.h"

#include "analysis/evidence_report.h"
#include "analysis/plot_data.h"
#include "data/errors.h"
#include "plots/pair_plot.h"
#include "ui/display_text.h"
#include "ui/plot_canvas.h"

namespace tessaly {

PairViewWindow::PairViewWindow(QWidget* parent) : EvidenceWindow(parent) {
    setWindowTitle(QStringLiteral("Pair view"));
    canvas->setAccessibleName(QStringLiteral("Scatter plot of the pair"));
}

// Without an evidence file there is no minimum to quote, so the heading gets 0. The file's own
// MinShared() reaches the heading only on success.
void PairViewWindow::ShowPair(const DataFolder& loaded, std::int32_t a, std::int32_t b) {
    const QString title = QStringLiteral("Pair view: ") + ToDisplay(loaded.At(a).symbol) +
                          QStringLiteral(" and ") + ToDisplay(loaded.At(b).symbol);
    const FolderEvidence evidence = OpenEvidence(loaded);
    if (!evidence.file) {
        ShowProblem(title, PairHeading(loaded, a, b, 0),
                    NoEvidenceText(evidence.problem, loaded.folder));
        return;
    }
    const EvidenceFile& file = *evidence.file;
    // Reading the pair can throw a TessalyError even though the file opened, and the catch below
    // then shows the error's text as the reason.
    try {
        PairPlotData plot = PairPlotOf(loaded, file, a, b);
        std::vector<PairInDataset> figures;
        for (const PairSeries& series : plot.datasets)
            figures.push_back({series.dataset, series.r, series.molecules, series.supported});
        // The lines must be built before the next statement, which moves plot into the drawing and
        // leaves its minShared and datasets unusable here. The canvas keeps that copy, so it can
        // repaint at any size without the evidence file being read again.
        const std::vector<std::string> lines = PairDatasetLines(figures, plot.minShared);
        canvas->SetDrawing([plot = std::move(plot)](QPainter& painter, const QRectF& area) {
            DrawPairPlot(painter, area, plot);
        });
        ShowEvidence(title, PairHeading(loaded, a, b, file.MinShared()), lines,
                     FileNamePart(loaded.At(a).symbol) + QLatin1Char('-') +
                         FileNamePart(loaded.At(b).symbol));
    } catch (const TessalyError& error) {
        ShowProblem(title, PairHeading(loaded, a, b, 0),
                    NoEvidenceText(error.what(), loaded.folder));
    }
}

} // namespace tessaly
