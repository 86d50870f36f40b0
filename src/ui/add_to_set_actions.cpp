// The correlation window's ways into the chosen set: button, menu entries, Insert.
#include "ui/add_to_set_actions.h"

#include "analysis/list_export.h"
#include "ui/correlation_window.h"
#include "ui/display_text.h"
#include "ui/result_list.h"
#include "ui/result_list_actions.h"
#include "ui/search_combo.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace tessaly {

namespace {

// The order has to match ResultKindIndex, since callers index this array with it; swapping two
// entries would pair a box with another kind's descriptors.
std::array<ResultListBox*, 3> boxes(const CorrelationWindow& window) {
    return {window.positiveList, window.uncorrelatedList, window.negativeList};
}

} // namespace

// The window is the QObject parent and deletes this object, which owns none of the widgets it
// extends.
AddToSetActions::AddToSetActions(CorrelationWindow& window) : QObject(&window), window_(window) {
    openSetButton = window.AddButtonUnderDescriptor(QStringLiteral("C&hosen set..."));
    connect(openSetButton, &QPushButton::clicked, this, &AddToSetActions::OpenSetRequested);
    const auto addAction = [this](QWidget* source) {
        // The part after the tab is only shown in the shortcut column and binds no key; Insert is
        // caught by the event filter installed below.
        auto* add = new QAction(QStringLiteral("Add to chosen set\tIns"), source);
        connect(add, &QAction::triggered, this, [this, source] { AddFrom(source); });
        source->addAction(add);
        source->installEventFilter(this);
        return add;
    };
    addAction(window.descriptorChoice);
    // With this policy Qt builds the context menu from the widget's own actions, so the action
    // added above is all it needs.
    window.descriptorChoice->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The lists have a context menu of their own (copy, save); the set's entries join it.
    for (ResultKind kind : kResultKinds) {
        ResultListBox* box = boxes(window)[ResultKindIndex(kind)];
        QMenu* menu = window.ListActions(kind)->menu;
        menu->addSeparator();
        // The same action object sits in the box and in the menu, so both entries trigger one
        // connection.
        menu->addAction(addAction(box));
        auto* heatmap = new QAction(QStringLiteral("Heatmap of this list..."), box);
        connect(heatmap, &QAction::triggered, this, [this, box] { ShowHeatmapOf(box); });
        box->addAction(heatmap);
        menu->addAction(heatmap);
    }
}

// Insert is consumed even when nothing is selected, so the widget itself never sees it; every
// other event takes the normal path. The event type is checked before the cast, which is valid
// only for key events.
bool AddToSetActions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
        AddFrom(watched);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// For the combo box the current index is itself the descriptor number, and -1 (no choice) gives an
// empty result. For a list, rows are looked up in what it shows: with descriptors {12, 40, 7} and
// rows 0 and 2 selected, the result is {12, 7}. An unknown source gives an empty result.
std::vector<std::int32_t> AddToSetActions::DescriptorsOf(QObject* source) const {
    if (source == window_.descriptorChoice) {
        const int d = window_.descriptorChoice->currentIndex();
        return d >= 0 ? std::vector<std::int32_t>{d} : std::vector<std::int32_t>{};
    }
    std::vector<std::int32_t> descriptors;
    for (ResultKind kind : kResultKinds) {
        const ResultListBox* box = boxes(window_)[ResultKindIndex(kind)];
        if (box != source)
            continue;
        const std::vector<std::int32_t>& shown = window_.ShownList(kind).descriptors;
        // Rows outside the shown list are skipped, so a selection that does not match it cannot
        // read past its end.
        for (const int row : box->SelectedRows())
            if (row >= 0 && static_cast<std::size_t>(row) < shown.size())
                descriptors.push_back(shown[static_cast<std::size_t>(row)]);
    }
    return descriptors;
}

// An empty selection emits nothing, so receivers of AddRequested always get at least one
// descriptor.
void AddToSetActions::AddFrom(QObject* source) {
    if (const std::vector<std::int32_t> descriptors = DescriptorsOf(source); !descriptors.empty())
        emit AddRequested(descriptors);
}

void AddToSetActions::ShowHeatmapOf(QListWidget* list) {
    for (ResultKind kind : kResultKinds) {
        if (boxes(window_)[ResultKindIndex(kind)] != list)
            continue;
        const ResultList& shown = window_.ShownList(kind);
        if (shown.descriptors.empty())
            return;
        // The chosen descriptor first, then the list's lines.
        std::vector<std::int32_t> descriptors{shown.chosen};
        // The chosen descriptor takes one of the kMostInHeatmap places, hence the limit less one
        // for the lines. A longer list is cut after its first lines, in the order shown.
        descriptors.insert(descriptors.end(), shown.descriptors.begin(),
                           shown.descriptors.begin() +
                               static_cast<std::ptrdiff_t>(
                                   std::min(shown.descriptors.size(), kMostInHeatmap - 1)));
        // The count is taken after the cut and includes the chosen descriptor: a list of 5 lines
        // is captioned as 6 descriptors.
        const QString caption = QString::number(descriptors.size()) +
                                QStringLiteral(" descriptors: ") +
                                ToDisplay(window_.CurrentFolder().At(shown.chosen).symbol) +
                                QStringLiteral(" and its ") +
                                QString::fromLatin1(ResultKindName(kind)) + QStringLiteral(" list");
        QString fileName = ToDisplay(ListFileName(window_.CurrentFolder(), shown));
        // Replaces the last four characters, which presumes a name ending in a dot and three
        // letters: "x.txt" would become "x-heatmap.png".
        fileName.replace(fileName.size() - 4, 4, QStringLiteral("-heatmap.png"));
        emit HeatmapRequested(descriptors, caption, fileName);
    }
}

} // namespace tessaly
