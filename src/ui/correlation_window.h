#pragma once

// The correlation window: the descriptor and threshold selectors and the three result lists of
// the dataset it was opened with. Every showing starts again from the first descriptor and the
// default thresholds.

#include "analysis/detail_report.h"
#include "analysis/selection.h"
#include "data/dataset.h"

#include <QWidget>

#include <array>
#include <cstdint>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class ResultListBox;
class SearchComboBox;

class CorrelationWindow : public QWidget {
    Q_OBJECT
public:
    explicit CorrelationWindow(QWidget* parent = nullptr);

    // Takes the dataset and shows the window for it.
    void Open(Dataset dataset);
    const Dataset& CurrentDataset() const { return dataset_; }
    // The list last shown in the box of kind: its descriptors line by line.
    const ResultList& ShownList(ResultKind kind) const {
        return lists_[static_cast<std::size_t>(kind) - 1];
    }

    QPushButton* backButton;
    QComboBox* entropyChoice;
    QComboBox* negativeChoice;
    QComboBox* uncorrelatedChoice;
    QComboBox* positiveChoice;
    SearchComboBox* descriptorChoice;
    QLabel* selectCaption;
    QLabel* showCaption;
    QLabel* positiveCaption;
    QLabel* uncorrelatedCaption;
    QLabel* negativeCaption;
    QLabel* listsCaption;
    QLabel* entropyThresholdCaption;
    QFrame* descriptorPanel;
    QLabel* fullNameLabel; // full name of the chosen descriptor
    QLabel* entropyLabel;  // entropy caption of the chosen descriptor
    ResultListBox* positiveList;
    ResultListBox* uncorrelatedList;
    ResultListBox* negativeList;

signals:
    // A result line was double-clicked: the report on its descriptor.
    void DetailRequested(const DetailReport& report);
    // The window closed (by "Back" or its title bar); it is hidden, not destroyed.
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectChoices();
    // Fills the title, the selectors and the lists afresh from the dataset.
    void rebuild();
    void showDescriptorLabels();
    // A choice in the descriptor or entropy box recomputes all three lists; a threshold choice
    // only its own.
    void recomputeAll();
    void recompute(ResultKind kind);
    void showDetail(ResultKind kind);
    QComboBox* thresholdChoice(ResultKind kind) const;
    ResultListBox* resultBox(ResultKind kind) const;

    Dataset dataset_;
    std::array<ResultList, 3> lists_; // by result kind, as shown
};
