// The frame shared by the pair and descriptor views.
#include "ui/evidence_window.h"

#include "ui/display_text.h"
#include "ui/plot_canvas.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaly {

namespace {

QLabel* textLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

EvidenceWindow::EvidenceWindow(QWidget* parent) : QWidget(parent) {
    setWindowFlags(Qt::Window);
    heading = textLabel(this);
    canvas = new PlotCanvas(this);
    datasetLines = textLabel(this);
    problem = textLabel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(canvas, 1);
    layout->addWidget(datasetLines);
    layout->addWidget(problem);
    layout->addStretch(0);
    resize(640, 560);
}

void EvidenceWindow::showEvidence(const QString& title, const std::string& headingText,
                                  const std::vector<std::string>& lines) {
    QStringList shown;
    for (const std::string& line : lines)
        shown << ToDisplay(line);
    datasetLines->setText(shown.join(QLatin1Char('\n')));
    problem->clear();
    present(title, headingText, true);
}

void EvidenceWindow::showProblem(const QString& title, const std::string& headingText,
                                 const std::string& problemText) {
    canvas->SetDrawing({});
    datasetLines->clear();
    problem->setText(ToDisplay(problemText));
    present(title, headingText, false);
}

void EvidenceWindow::present(const QString& title, const std::string& headingText, bool evidence) {
    setWindowTitle(title);
    heading->setText(ToDisplay(headingText));
    canvas->setVisible(evidence);
    datasetLines->setVisible(evidence);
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
