#pragma once

// The detail card: a small tool window showing the report on one listed descriptor as a
// framed card. Closing it, by a click on a line, its close box or Escape, only hides it. Given
// the window that opens it as parent, it stays above that window.

#include <QWidget>

namespace tessaly {

struct DetailReport;
class ClickLabel;
class CardFrame;

class DetailCard : public QWidget {
    Q_OBJECT
public:
    explicit DetailCard(QWidget* parent = nullptr);

    // Bottom to top.
    CardFrame* frame = nullptr;
    // Under the correlation, only with all three matrices: the card grows to hold it.
    ClickLabel* pairLine = nullptr;
    ClickLabel* relevanceLine = nullptr; // with an activity only
    ClickLabel* entropyLine = nullptr;
    ClickLabel* nameLine = nullptr;
    ClickLabel* correlationLine = nullptr;

    // Sets the caption and the three lines, and the pair's line when the report has one.
    void ShowReport(const DetailReport& report);
    // Fills the card, places it just below and right of the pointer and presents it.
    void ShowBeside(const DetailReport& report, const QPoint& pointer);
    // Shows the window without making it modal, restored and in front.
    void Present();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tessaly
