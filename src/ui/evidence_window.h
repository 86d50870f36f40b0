#pragma once

// The frame of the windows that show a data folder's evidence (a pair, a descriptor): a heading,
// the picture, the figures per dataset as text, and in place of the last two, when the folder
// keeps no evidence, what is missing and how to rebuild. Escape closes it.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;

namespace tessaly {

class PlotCanvas;

class EvidenceWindow : public QWidget {
    Q_OBJECT
public:
    explicit EvidenceWindow(QWidget* parent = nullptr);

    QLabel* heading = nullptr;
    PlotCanvas* canvas = nullptr;
    QLabel* datasetLines = nullptr; // one line per dataset
    QLabel* problem = nullptr;      // without evidence

protected:
    // Fills the window and presents it; canvas's drawing is the caller's.
    void showEvidence(const QString& title, const std::string& headingText,
                      const std::vector<std::string>& lines);
    void showProblem(const QString& title, const std::string& headingText,
                     const std::string& problemText);
    void keyPressEvent(QKeyEvent* event) override;

private:
    void present(const QString& title, const std::string& headingText, bool evidence);
};

} // namespace tessaly
