#pragma once

// The frame of the windows that show a data folder's evidence (a pair, a descriptor): a heading,
// the picture, the figures per dataset as text, and in place of the last two, when the folder
// keeps no evidence, what is missing and how to rebuild. Escape closes it; "Export picture..."
// writes the picture as PNG (at a size the user picks) or SVG.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace tessaly {

class PlotCanvas;

// A symbol as part of a file name: letters, digits, "-" and "_" kept, anything else "_".
QString FileNamePart(const std::string& symbol);

class EvidenceWindow : public QWidget {
    Q_OBJECT
public:
    explicit EvidenceWindow(QWidget* parent = nullptr);

    QLabel* heading = nullptr;
    PlotCanvas* canvas = nullptr;
    QLabel* datasetLines = nullptr; // one line per dataset
    QLabel* problem = nullptr;      // without evidence
    QPushButton* exportButton = nullptr;

    // Asks for a file (and a PNG's size) through the prompts and writes the picture there.
    void ExportPicture();

protected:
    // Fills the window and presents it; canvas's drawing is the caller's.
    // fileName: the name the export offers, without extension.
    void ShowEvidence(const QString& title, const std::string& headingText,
                      const std::vector<std::string>& lines, const QString& fileName);
    void ShowProblem(const QString& title, const std::string& headingText,
                     const std::string& problemText);
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Present(const QString& title, const std::string& headingText, bool evidence);

    QString fileName_;
};

} // namespace tessaly
