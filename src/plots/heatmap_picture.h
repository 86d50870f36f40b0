#pragma once

// The heatmap: one coloured cell per pair, from blue at -1 through white to red at 1, the
// symbols beside the rows and above the columns, a colour scale in the corner and, for a file,
// the caption under it. It fills whatever area it is given, so a window and a file of any size
// show the same drawing.

#include "analysis/plot_data.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>

#include <optional>
#include <utility>

namespace tessaly {

class HeatmapPicture {
public:
    HeatmapPicture() = default;
    explicit HeatmapPicture(HeatmapPlotData data);

    const HeatmapPlotData& Data() const { return data_; }
    int Size() const { return data_.map.Size(); }

    // Where the parts sit when the picture fills an area.
    struct Layout {
        QRectF cells;       // all n x n cells
        double cell = 0.0;  // a cell's side
        int fontPixels = 0; // of the symbols; 0 when cells are too small to label
        QRectF scale;       // the colour scale
        QRectF caption;     // empty without the caption
    };
    Layout LayOut(const QRectF& area, bool withCaption) const;

    // The row and column of the cell at point, if any.
    std::optional<std::pair<int, int>> CellAt(const Layout& layout, const QPointF& point) const;
    QPointF CellCentre(const Layout& layout, int row, int column) const;
    // "A / B: -0.920" for the cell in row, column.
    QString CellText(int row, int column) const;

    // Draws into area of painter (white background included); labels only where they meet
    // exposed (all of them when it is empty), as a large map repaints a part at a time.
    void Draw(QPainter& painter, const QRectF& area, bool withCaption,
              const QRectF& exposed = QRectF()) const;

    // The size of a picture whose cells are cell pixels: labels that can be read, the caption
    // when asked for.
    QSize SizeFor(double cell, bool withCaption) const;
    // The cell side SizeFor gives a file when no size is asked for.
    static constexpr double kFileCell = 16.0;
    // A file's size when none is asked for: cells of kFileCell, smaller ones where the picture
    // would be wider or taller than kLargestFileSide.
    QSize FileSize() const;
    static constexpr int kLargestFileSide = 4000;

private:
    double labelWidth(int fontPixels) const;
    double captionHeight(double width) const;

    HeatmapPlotData data_;
    QImage cells_; // one pixel per cell, scaled up when drawn
};

} // namespace tessaly
