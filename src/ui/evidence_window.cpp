// The frame shared by the pair and descriptor views.
#include "ui/evidence_window.h"
#include "ui/picture_export.h"

#include "data/errors.h"
#include "plots/picture_file.h"
#include "ui/display_text.h"
#include "ui/plot_canvas.h"
#include "ui/prompts.h"

#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly {

namespace {

// Builds a window with two states: picture, dataset lines and export button, or a problem text in
// their place. ShowEvidence and ShowProblem fill the labels for their state and pass through
// Present, which switches the visible parts and brings the window forward. A derived window must
// set the canvas's drawing itself before ShowEvidence; the export later reads that drawing, the
// canvas size and the file name kept from the last ShowEvidence.
QLabel* textLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// Replaces character by character, so the length stays the same: "a.b/c" becomes "a_b_c". Letters
// outside ASCII are kept.
QString FileNamePart(const std::string& symbol) {
    QString part = ToDisplay(symbol);
    for (QChar& c : part)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return part;
}

EvidenceWindow::EvidenceWindow(QWidget* parent) : QWidget(parent) {
    setWindowFlags(Qt::Window);
    heading = textLabel(this);
    canvas = new PlotCanvas(this);
    datasetLines = textLabel(this);
    problem = textLabel(this);
    exportButton = new QPushButton(QStringLiteral("&Export picture..."), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(datasetLines, 1);
    bottom->addWidget(exportButton, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(canvas, 1);
    layout->addLayout(bottom);
    layout->addWidget(problem);
    // With the canvas hidden, this spacer takes the spare height and keeps the heading and problem
    // text at the top. Its factor of 0 leaves the room to the canvas, with 1, when that is shown.
    layout->addStretch(0);
    resize(640, 560);
    connect(exportButton, &QPushButton::clicked, this, [this] { ExportPicture(); });
}

void EvidenceWindow::ExportPicture() {
    // This method is public and can be called while the button is hidden, so without a drawing it
    // does nothing.
    if (canvas->HasDrawing())
        ExportDrawing(this, QStringLiteral("Export picture"), fileName_ + QStringLiteral(".png"),
                      canvas->size(), canvas->Drawing(), windowTitle());
}

void EvidenceWindow::ShowEvidence(const QString& title, const std::string& headingText,
                                  const std::vector<std::string>& lines, const QString& fileName) {
    fileName_ = fileName;
    QStringList shown;
    for (const std::string& line : lines)
        shown << ToDisplay(line);
    datasetLines->setText(shown.join(QLatin1Char('\n')));
    problem->clear();
    Present(title, headingText, true);
}

void EvidenceWindow::ShowProblem(const QString& title, const std::string& headingText,
                                 const std::string& problemText) {
    // Drops the picture of an earlier showing, which would otherwise stay in the hidden canvas.
    canvas->SetDrawing({});
    datasetLines->clear();
    problem->setText(ToDisplay(problemText));
    Present(title, headingText, false);
}

void EvidenceWindow::Present(const QString& title, const std::string& headingText, bool evidence) {
    setWindowTitle(title);
    heading->setText(ToDisplay(headingText));
    canvas->setVisible(evidence);
    datasetLines->setVisible(evidence);
    exportButton->setVisible(evidence);
    problem->setVisible(!evidence);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void EvidenceWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tessaly
