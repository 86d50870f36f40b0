#pragma once

// What the correlation window offers towards the chosen set and the picture, added from
// outside it: on each result list a context-menu entry and the Insert key that add the selected
// lines' descriptors to the set, and an entry for a heatmap of the list; the same entry and key on
// the descriptor box add the chosen descriptor.

#include <QObject>

#include <cstdint>
#include <vector>

class QAction;
class QListWidget;
class QPushButton;

namespace tessaly {

class CorrelationWindow;

class AddToSetActions : public QObject {
    Q_OBJECT
public:
    // A list's heatmap shows at most this many of its lines, from the top.
    static constexpr std::size_t kMostInHeatmap = 300;

    explicit AddToSetActions(CorrelationWindow& window);

    // "Chosen set...", in the free room under the descriptor box.
    QPushButton* openSetButton = nullptr;

signals:
    void OpenSetRequested();
    void AddRequested(const std::vector<std::int32_t>& descriptors);
    // fileName: the name its PNG file is offered under.
    void HeatmapRequested(const std::vector<std::int32_t>& descriptors, const QString& caption,
                          const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The descriptors on the selected lines of the list, or in the descriptor box.
    std::vector<std::int32_t> DescriptorsOf(QObject* source) const;
    void AddFrom(QObject* source);
    void ShowHeatmapOf(QListWidget* list);

    CorrelationWindow& window_;
};

} // namespace tessaly
