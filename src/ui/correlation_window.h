#pragma once

// The correlation window: the descriptor and threshold selectors and the three result lists of
// the loaded folder it was opened with. Every showing starts again from the first descriptor and
// the default thresholds. Drawn at 570 x 508, its smallest size; when enlarged the lists take the
// room.

#include "analysis/detail_report.h"
#include "analysis/saved_set.h"
#include "analysis/selection.h"
#include "data/data_folder.h"
#include "ui/growing_layout.h"
#include "ui/window_style.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace tessaly {

class DescriptorFinder;
class ResultListActions;
class ResultListBox;
class SearchComboBox;

class CorrelationWindow : public QWidget {
    Q_OBJECT
public:
    explicit CorrelationWindow(QWidget* parent = nullptr);

    // Shows the window for the loaded folder, which it keeps (shared with the other windows that
    // view it) until the next one.
    void Open(std::shared_ptr<const DataFolder> loaded);
    const DataFolder& CurrentFolder() const { return *data_; }
    // The list last shown in the box of kind: its descriptors line by line.
    const ResultList& ShownList(ResultKind kind) const { return lists_[ResultKindIndex(kind)]; }

    QPushButton* backButton = nullptr;
    QComboBox* entropyChoice = nullptr;
    QComboBox* negativeChoice = nullptr;
    QComboBox* uncorrelatedChoice = nullptr;
    QComboBox* positiveChoice = nullptr;
    SearchComboBox* descriptorChoice = nullptr;
    QLabel* descriptorCaption = nullptr;
    QLabel* thresholdsCaption = nullptr;
    QLabel* positiveCaption = nullptr;
    QLabel* uncorrelatedCaption = nullptr;
    QLabel* negativeCaption = nullptr;
    QLabel* listsHeading = nullptr;
    QLabel* entropyThresholdCaption = nullptr;
    QFrame* descriptorPanel = nullptr;
    QLabel* fullNameLabel = nullptr; // full name of the chosen descriptor
    QLabel* entropyLabel = nullptr;  // entropy caption of the chosen descriptor
    ResultListBox* positiveList = nullptr;
    ResultListBox* uncorrelatedList = nullptr;
    ResultListBox* negativeList = nullptr;
    // Finds a descriptor by a part of its symbol or name.
    DescriptorFinder* descriptorFinder = nullptr;

    // Copy and save of a list (its context menu).
    ResultListActions* ListActions(ResultKind kind) const;
    // A button for what others add to the window, placed by the window in the free room under
    // the descriptor box and its search field, above the lists' caption, and after the search
    // field in the tab order.
    QPushButton* AddButtonUnderDescriptor(const QString& caption);

    // The descriptor and thresholds chosen, as their items' texts.
    CorrelationWindowChoices Choices() const;
    // Chooses those items that the boxes hold, as the user would, and recomputes the lists.
    void ApplyChoices(const CorrelationWindowChoices& choices);

signals:
    // A result line was chosen (double-click, or Return or Space): the report on its
    // descriptor, and the screen point the card goes beside (the pointer, or the line).
    void DetailRequested(const DetailReport& report, const QPoint& near);
    // The window closed (by "Back" or its title bar); it is hidden, not destroyed.
    void Closed();
    // The user chose another descriptor or threshold.
    void ChoicesChanged();
    // A key moved to another line: its report, for a card that is open to follow it.
    void CurrentLineMoved(const DetailReport& report, const QPoint& near);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void BuildChoices();
    void BuildCaptions();
    void BuildLists();
    void BuildDescriptorPanel();
    void ConnectChoices();
    void LayOutForGrowth();
    // The descriptor box's choice, as if the user had made it.
    void ChooseDescriptor(int d);
    // Fills the title, the selectors and the lists afresh from the loaded folder.
    void Rebuild();
    void ShowDescriptorLabels();
    // The full name in the whole lines its label holds, the rest in its tooltip.
    void FitFullName();
    // A choice in the descriptor or entropy box recomputes all three lists; a threshold choice
    // only its own.
    void RecomputeAll();
    void Recompute(ResultKind kind);
    void ShowCount(ResultKind kind);
    void ShowDetail(ResultKind kind, int row, bool byKeyboard, bool moved = false);
    QComboBox* ThresholdChoice(ResultKind kind) const;
    ResultListBox* ResultBox(ResultKind kind) const;

    std::shared_ptr<const DataFolder> data_ = std::make_shared<const DataFolder>();
    std::array<ResultList, 3> lists_; // by result kind, as shown
    std::array<ResultListActions*, 3> actions_{};
    std::vector<int> symbolWidths_; // by descriptor, in the lists' font: finds the widest line
    QString fullName_, relevance_;  // the chosen descriptor's, as the panel's labels hold them

    GrowingLayout layout_{kCorrelationWindowSize};
};

} // namespace tessaly
