#pragma once

// The correlation window's ways into the evidence views, added from outside it: "Pair view..."
// in each result list's context menu (the chosen descriptor and the selected line's) and
// "Descriptor view..." in the descriptor box's.

#include <QObject>

#include <cstdint>

class QAction;

namespace tessaly {

class CorrelationWindow;

class EvidenceViewActions : public QObject {
    Q_OBJECT
public:
    explicit EvidenceViewActions(CorrelationWindow& window);

    QAction* descriptorView = nullptr; // on the descriptor box
    QAction* pairView[3] = {};         // on the lists, by result kind

signals:
    void PairViewRequested(std::int32_t chosen, std::int32_t descriptor);
    void DescriptorViewRequested(std::int32_t descriptor);

private:
    CorrelationWindow& window_;
};

} // namespace tessaly
