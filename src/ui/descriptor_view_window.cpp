// The descriptor view: a descriptor's evidence per dataset.
#include "ui/descriptor_view_window.h"

#include "analysis/evidence_report.h"
#include "analysis/plot_data.h"
#include "data/errors.h"
#include "plots/descriptor_plot.h"
#include "ui/display_text.h"
#include "ui/plot_canvas.h"

namespace tessaly {

// Shows one descriptor's histograms and dataset lines in the frame shared with the other evidence
// view. ShowDescriptor opens the folder's evidence, turns it into plot data, takes the text lines
// from that same data and sets the canvas's drawing before ShowEvidence presents the window. When
// there is no evidence file, or a TessalyError interrupts the work, ShowProblem gives the reason
// under the same heading.
DescriptorViewWindow::DescriptorViewWindow(QWidget* parent) : EvidenceWindow(parent) {
    setWindowTitle(QStringLiteral("Descriptor view"));
    canvas->setAccessibleName(QStringLiteral("Histograms of the descriptor per dataset"));
}

void DescriptorViewWindow::ShowDescriptor(const DataFolder& loaded, std::int32_t d) {
    const QString title = QStringLiteral("Descriptor view: ") + ToDisplay(loaded.At(d).symbol);
    const FolderEvidence evidence = OpenEvidence(loaded);
    if (!evidence.file) {
        ShowProblem(title, DescriptorHeading(loaded, d),
                    NoEvidenceText(evidence.problem, loaded.folder));
        return;
    }
    const EvidenceFile& file = *evidence.file;
    try {
        DescriptorPlotData plot = DescriptorPlotOf(loaded, file, d);
        const std::vector<std::string> lines =
            DescriptorDatasetLines(plot.datasets, plot.minShared);
        // The text lines are taken above because this move empties plot. The closure then owns the
        // data, so the canvas can repaint after this call has returned.
        canvas->SetDrawing([plot = std::move(plot)](QPainter& painter, const QRectF& area) {
            DrawDescriptorPlot(painter, area, plot);
        });
        ShowEvidence(title, DescriptorHeading(loaded, d), lines, FileNamePart(loaded.At(d).symbol));
    } catch (const TessalyError& error) {
        ShowProblem(title, DescriptorHeading(loaded, d),
                    NoEvidenceText(error.what(), loaded.folder));
    }
}

} // namespace tessaly
