#pragma once

// The heatmap on screen: the plots' heatmap picture filling the widget, the pair and value
// shown on hover, the wheel asking for a zoom and a drag moving a zoomed picture.

#include "analysis/correlation_map.h"
#include "plots/heatmap_picture.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>

namespace tessaly {

class HeatmapView : public QWidget {
    Q_OBJECT
public:
    explicit HeatmapView(QWidget* parent = nullptr);

    void SetPicture(HeatmapPicture picture);
    const HeatmapPicture& Picture() const { return picture_; }
    const CorrelationMap& Map() const { return picture_.Data().map; }
    // The symbol of each of the map's descriptors, in map order.
    QStringList Symbols() const;

    // Where the cells sit at the widget's present size.
    HeatmapPicture::Layout Layout() const;
    // The row and column of the cell at point, if any.
    std::optional<std::pair<int, int>> CellAt(const QPoint& point) const;
    // The centre of the cell in row, column.
    QPoint CellCentre(int row, int column) const;
    // "A / B: -0.920" for the cell at point; empty off the cells.
    QString TextAt(const QPoint& point) const;
    // The text the pointer last showed over the cells; empty off them.
    const QString& HoverText() const { return hoverText_; }

    QSize sizeHint() const override;

signals:
    // The wheel turned by steps (positive: away from the user) over point.
    void ZoomRequested(int steps, const QPoint& point);
    // A drag with the left button moved by delta.
    void Dragged(const QPoint& delta);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    HeatmapPicture picture_;
    QString hoverText_;
    QPoint dragFrom_;
    int wheelEighths_ = 0; // fine-grained wheels report less than a step at a time
};

} // namespace tessaly
