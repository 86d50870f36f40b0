#pragma once

// The detail card: a small tool window showing the report on one listed descriptor as a
// framed card. Closing it, by a click on a line, its close box or Escape, only hides it. Given
// the window that opens it as parent, it stays above that window. With the folder's evidence it
// grows by the pair's lines per dataset and two buttons that open the pair and the descriptor
// views; its context menu offers those always.

#include <QWidget>

#include <cstdint>

class QAction;
class QPushButton;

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
    // After the entropy line's text: which of the three entropies it is.
    ClickLabel* entropyNote = nullptr;
    // The pair per dataset, below the others; with the buttons only when the report has them.
    ClickLabel* datasetLines = nullptr;
    QPushButton* pairViewButton = nullptr;
    QPushButton* descriptorViewButton = nullptr;
    // The context menu's entries.
    QAction* pairViewAction = nullptr;
    QAction* descriptorViewAction = nullptr;

    // At most this many datasets get a line on the card; the pair view shows them all.
    static constexpr int kMostDatasetLines = 8;

    // Sets the caption and the three lines, and the pair's line when the report has one.
    void ShowReport(const DetailReport& report);
    // Fills the card, places it just below and right of the pointer (moved just enough to stay
    // on the screen, see card_placement.h) and presents it.
    void ShowBeside(const DetailReport& report, const QPoint& pointer);
    // Shows the window without making it modal, restored and in front.
    void Present();

signals:
    // The report's pair (the list's chosen descriptor, the line's) or its line's descriptor.
    void PairViewRequested(std::int32_t chosen, std::int32_t descriptor);
    void DescriptorViewRequested(std::int32_t descriptor);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LayOutEvidence(int top, int lines);

    std::int32_t chosen_ = -1, descriptor_ = -1;
};

} // namespace tessaly
