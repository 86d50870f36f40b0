// The correlation window's menu entries for the pair and descriptor views.
#include "ui/evidence_view_actions.h"

#include "ui/correlation_window.h"
#include "ui/result_list.h"
#include "ui/result_list_actions.h"
#include "ui/search_combo.h"

#include <QAction>
#include <QMenu>

#include <array>

namespace tessaly {

// Adds menu entries to a correlation window and turns them into signals that carry descriptor
// numbers. The descriptor box holds its action directly, while each result list's existing menu
// gets one after a separator. The handlers keep no selection of their own: they read the window's
// current choice when triggered. The window is this object's parent and deletes it.
EvidenceViewActions::EvidenceViewActions(CorrelationWindow& window)
    : QObject(&window), window_(window) {
    descriptorView = new QAction(QStringLiteral("Descriptor view..."), window.descriptorChoice);
    window.descriptorChoice->addAction(descriptorView);
    window.descriptorChoice->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(descriptorView, &QAction::triggered, this, [this] {
        const int d = window_.descriptorChoice->currentIndex();
        // The box's index serves as the descriptor number; it is -1 when nothing is chosen.
        if (d >= 0 && d < window_.CurrentFolder().Count())
            emit DescriptorViewRequested(d);
    });

    const std::array<ResultListBox*, 3> boxes{window.positiveList, window.uncorrelatedList,
                                              window.negativeList};
    for (ResultKind kind : kResultKinds) {
        ResultListBox* box = boxes[ResultKindIndex(kind)];
        QAction*& action = pairView[ResultKindIndex(kind)];
        action = new QAction(QStringLiteral("Pair view..."), box);
        QMenu* menu = window.ListActions(kind)->menu;
        menu->addSeparator();
        menu->addAction(action);
        connect(action, &QAction::triggered, this, [this, kind, box] {
            // Fetched at the trigger because the lists are replaced when a choice changes. The row
            // indexes this list's descriptors, so it is checked against their count as well as for
            // -1, no selection.
            const ResultList& shown = window_.ShownList(kind);
            const int row = box->SelectedRow();
            if (row >= 0 && static_cast<std::size_t>(row) < shown.descriptors.size())
                emit PairViewRequested(shown.chosen, shown.descriptors[std::size_t(row)]);
        });
        // Only a selected line names a pair.
        connect(menu, &QMenu::aboutToShow, action,
                [action, box] { action->setEnabled(box->SelectedRow() >= 0); });
    }
}

} // namespace tessaly
