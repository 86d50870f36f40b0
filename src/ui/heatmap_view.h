#pragma once

// A picture of correlations: one coloured cell per pair, from blue at -1 through white to red
// at 1, the symbols beside the rows and above the columns, a colour scale in the corner, and
// the pair and value shown on hover.

#include "analysis/correlation_map.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>

namespace tessaly {

class HeatmapView : public QWidget {
    Q_OBJECT
public:
    explicit HeatmapView(QWidget* parent = nullptr);

    // The cells to show and the symbol of each of the map's descriptors, in map order.
    void SetMap(CorrelationMap map, QStringList symbols);
    const CorrelationMap& Map() const { return map_; }
    const QStringList& Symbols() const { return symbols_; }

    // Cell size in pixels; large enough for the symbols to be read.
    static constexpr int kCell = 14;
    // The row and column of the cell at point, if any.
    std::optional<std::pair<int, int>> CellAt(const QPoint& point) const;
    // The centre of the cell in row, column.
    QPoint CellCentre(int row, int column) const;
    // "A / B: -0.920" for the cell at point; empty off the cells.
    QString TextAt(const QPoint& point) const;
    // The text the pointer last showed over the cells; empty off them.
    const QString& HoverText() const { return hoverText_; }
    // The whole picture, for saving.
    QImage Picture() const;

    static QColor ColourOf(float r);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void paintInto(QPainter& painter, const QRect& exposed) const;

    CorrelationMap map_;
    QStringList symbols_;
    QString hoverText_;
    QImage cells_; // one pixel per cell, scaled up when painted
    int labelWidth_ = 0;
};

} // namespace tessaly
