// Laying out and drawing the heatmap in any area.
#include "plots/heatmap_picture.h"

#include "plots/plot_style.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintEngine>

#include <algorithm>
#include <cmath>

namespace tessaly {

namespace {

// Shows a matrix of correlations as coloured cells with symbols beside and above them, a colour
// scale in the corner and a caption. The constructor paints the matrix once into an image of one
// pixel per cell, which Draw stretches or copies cell by cell. LayOut goes from an area to the
// cell size, SizeFor from a cell size to the picture's size, and both rest on labelWidth and
// captionHeight, so their margins and font rule must stay in step. CellAt and CellCentre work on a
// Layout, which has to come from the same area and caption choice as the drawing.
constexpr double kMargin = 6.0;
constexpr int kLargestFont = 13;
// Below this size the font becomes 0, which labelWidth, LayOut and Draw take to mean that no
// symbols are shown.
constexpr int kSmallestFont = 6;
constexpr int kCaptionFont = 12;
// The least width SizeFor gives a picture with a caption, so that the caption of a small map does
// not wrap into a tall column.
constexpr double kCaptionWidth = 480.0;

} // namespace

HeatmapPicture::HeatmapPicture(HeatmapPlotData data) : data_(std::move(data)) {
    const int n = data_.map.Size();
    // At least one pixel a side, since a QImage of size zero is a null image without pixels to
    // fill.
    cells_ = QImage(std::max(n, 1), std::max(n, 1), QImage::Format_RGB32);
    cells_.fill(Qt::white);
    for (int row = 0; row < n; ++row) {
        // Format_RGB32 keeps each pixel as one QRgb, which is what allows writing a row through
        // this pointer.
        auto* line = reinterpret_cast<QRgb*>(cells_.scanLine(row));
        for (int column = 0; column < n; ++column)
            line[column] = CorrelationColour(data_.map.At(row, column)).rgb();
    }
}

// One measure for both directions: the width of the row symbols and the height of the turned
// column symbols, so the corner is square. Each call with a font measures all the symbols.
double HeatmapPicture::labelWidth(int fontPixels) const {
    // Never narrower than the colour scale, which sits in the corner the labels leave.
    const QFontMetricsF scaleMetrics(PlotFont(kLargestFont));
    double width = scaleMetrics.horizontalAdvance(QStringLiteral("-1   0   1")) + kMargin;
    if (fontPixels > 0) {
        const QFontMetricsF metrics(PlotFont(fontPixels));
        for (const std::string& symbol : data_.symbols)
            width = std::max(width, metrics.horizontalAdvance(PlotText(symbol)) + kMargin);
    }
    return width;
}

double HeatmapPicture::captionHeight(double width) const {
    const QFontMetricsF metrics(PlotFont(kCaptionFont));
    // The width is what wraps the text; the height of 10000 is just ample room. A width of zero or
    // less, from a very narrow area, counts as 1.
    const QRectF bound =
        metrics.boundingRect(QRectF(0, 0, std::max(width, 1.0), 10000),
                             Qt::TextWordWrap | Qt::AlignLeft, PlotText(data_.caption));
    return bound.height() + kMargin;
}

HeatmapPicture::Layout HeatmapPicture::LayOut(const QRectF& area, bool withCaption) const {
    Layout layout;
    const int n = std::max(1, Size());
    const double bottom =
        area.bottom() - (withCaption ? captionHeight(area.width() - 2 * kMargin) : 0.0);
    // The symbols shrink with the cells, down to a size still read; below it they are left out.
    int font = kLargestFont;
    double label = 0.0;
    // Each round either keeps the font and stops, lowers it or sets it to 0, so the loop ends. A
    // cell of 10 pixels allows floor(8.5) = 8, so 13 becomes 8 and the narrower labels give room
    // back to the cells. A cell of 7 allows 5, below the smallest, so the font becomes 0 and one
    // more round lays the cells out without symbols.
    for (;;) {
        label = labelWidth(font);
        const double side =
            std::min(area.width() - label - kMargin, bottom - area.top() - label - kMargin);
        // An area too small for labels and margins gives cells of size 0, for which CellAt finds
        // nothing.
        layout.cell = std::max(0.0, side / n);
        const int fits = int(std::floor(layout.cell * 0.85));
        if (font == 0 || fits >= font)
            break;
        font = fits >= kSmallestFont ? fits : 0;
    }
    layout.fontPixels = font;
    // Uses Size() rather than n, so an empty map gets an empty rectangle although n was raised to
    // 1 for the division.
    layout.cells =
        QRectF(area.left() + label, area.top() + label, layout.cell * Size(), layout.cell * Size());
    const QFontMetricsF scaleMetrics(PlotFont(kLargestFont));
    layout.scale = QRectF(area.left() + kMargin, area.top() + kMargin, label - 2 * kMargin,
                          scaleMetrics.height() * 0.9);
    if (withCaption)
        layout.caption = QRectF(area.left() + kMargin, bottom + kMargin / 2,
                                area.width() - 2 * kMargin, area.bottom() - bottom - kMargin / 2);
    return layout;
}

QSize HeatmapPicture::SizeFor(double cell, bool withCaption) const {
    // The same rule as in LayOut, 0.85 of the cell: a cell of 16 or more gives the full 13, one of
    // 7 gives 5 and so no symbols.
    const int font = std::clamp(int(std::floor(cell * 0.85)), 0, kLargestFont);
    const double side = labelWidth(font < kSmallestFont ? 0 : font) + cell * Size() + kMargin;
    // A small map gets room for its caption on few lines; its cells stay as asked.
    const double width = withCaption ? std::max(side, kCaptionWidth) : side;
    const double height = side + (withCaption ? captionHeight(width - 2 * kMargin) : 0.0);
    // Rounded up, so that laying out this size does not make the cells smaller than asked.
    return {int(std::ceil(width)), int(std::ceil(height))};
}

QSize HeatmapPicture::FileSize() const {
    const QSize natural = SizeFor(kFileCell, true);
    const int side = std::max(natural.width(), natural.height());
    if (side <= kLargestFileSide)
        return natural;
    // Labels and caption keep their room; the cells take what is left.
    const double room = kLargestFileSide - (side - kFileCell * Size());
    // Cells do not go below one pixel, so a map with more rows than the room has pixels still
    // comes out larger than kLargestFileSide. The font is chosen anew for the smaller cell, so the
    // labels may need less room than was set aside.
    return SizeFor(std::max(1.0, room / std::max(1, Size())), true);
}

std::optional<std::pair<int, int>> HeatmapPicture::CellAt(const Layout& layout,
                                                          const QPointF& point) const {
    if (!layout.cells.contains(point) || layout.cell <= 0)
        return std::nullopt;
    const int column = int((point.x() - layout.cells.left()) / layout.cell);
    const int row = int((point.y() - layout.cells.top()) / layout.cell);
    // QRectF counts its right and bottom edges as inside: with 10 cells of 8 pixels, a point 80
    // from the left gives column 10, which does not exist.
    if (row >= Size() || column >= Size())
        return std::nullopt;
    return std::pair(row, column);
}

QPointF HeatmapPicture::CellCentre(const Layout& layout, int row, int column) const {
    return {layout.cells.left() + (column + 0.5) * layout.cell,
            layout.cells.top() + (row + 0.5) * layout.cell};
}

QString HeatmapPicture::CellText(int row, int column) const {
    // An index without a symbol gives an empty name; the value is asked for with row and column as
    // they are given.
    const auto symbol = [this](int i) {
        return i >= 0 && std::size_t(i) < data_.symbols.size()
                   ? PlotText(data_.symbols[std::size_t(i)])
                   : QString();
    };
    return symbol(row) + QStringLiteral(" / ") + symbol(column) + QStringLiteral(": ") +
           PlotNumber(data_.map.At(row, column), 3);
}

void HeatmapPicture::Draw(QPainter& painter, const QRectF& area, bool withCaption,
                          const QRectF& exposed) const {
    // An empty exposed means the whole area. The layout below still comes from area, so a partial
    // repaint puts everything where the full one did.
    const QRectF shown = exposed.isEmpty() ? area : exposed.intersected(area);
    const Layout layout = LayOut(area, withCaption);
    const int n = Size();
    painter.save();
    painter.fillRect(shown, Qt::white);

    // A file of vectors gets one rectangle per cell, so viewers do not blur them.
    const bool vectors =
        painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::SVG;
    if (n > 0 && vectors) {
        for (int row = 0; row < n; ++row)
            for (int column = 0; column < n; ++column)
                painter.fillRect(QRectF(layout.cells.left() + column * layout.cell,
                                        layout.cells.top() + row * layout.cell, layout.cell,
                                        layout.cell),
                                 QColor::fromRgb(cells_.pixel(column, row)));
    } else if (n > 0) {
        painter.drawImage(layout.cells, cells_);
    }

    painter.setPen(Qt::black);
    if (layout.fontPixels > 0 && n > 0) {
        painter.setFont(PlotFont(layout.fontPixels));
        const double label = layout.cells.left() - area.left();
        const double top = layout.cells.top();
        // The rows beside the shown part and the columns above it: one range over both.
        const double cell = std::max(layout.cell, 1.0);
        // The smaller of the first row and the first column in view, as one loop draws both kinds
        // of label. With cells of 10 starting at 100, a view over x 100 to 150 and y 200 to 250
        // has columns 0 to 5 and rows 10 to 15, so the loop runs from 0 to 15 and the intersection
        // tests skip the labels out of view.
        const int first = std::max(0, int(std::min((shown.top() - top) / cell,
                                                   (shown.left() - layout.cells.left()) / cell)));
        const int last =
            std::min(n - 1, int(std::max((shown.bottom() - top) / cell,
                                         (shown.right() - layout.cells.left()) / cell)));
        for (int i = first; i <= last; ++i) {
            const QString symbol = PlotText(data_.symbols[std::size_t(i)]);
            const QRectF rowLabel(area.left(), top + i * layout.cell, label - kMargin / 2,
                                  layout.cell);
            if (rowLabel.intersects(shown))
                painter.drawText(rowLabel, Qt::AlignRight | Qt::AlignVCenter, symbol);
            const QRectF columnArea(layout.cells.left() + i * layout.cell, area.top(), layout.cell,
                                    label);
            if (!columnArea.intersects(shown))
                continue;
            // Column symbols read bottom to top, ending just above their column.
            painter.save();
            // After the turn, x runs up the picture and y to the right, so the rectangle's width
            // is the label's height and its height is the column's width.
            painter.translate(columnArea.left(), area.top() + label - kMargin / 2);
            painter.rotate(-90);
            painter.drawText(QRectF(0, 0, label - kMargin, layout.cell),
                             Qt::AlignLeft | Qt::AlignVCenter, symbol);
            painter.restore();
        }
    }

    // The colour scale in the empty corner.
    if (layout.scale.adjusted(0, 0, 0, layout.scale.height() * 2).intersects(shown)) {
        painter.setFont(PlotFont(kLargestFont));
        QLinearGradient gradient(layout.scale.topLeft(), layout.scale.topRight());
        // Correlations from -1 to 1 go to gradient positions 0 to 1, -0.5 to 0.25 for instance;
        // between these five stops the gradient blends, whatever CorrelationColour gives there.
        for (const float r : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f})
            gradient.setColorAt((r + 1.0) / 2.0, CorrelationColour(r));
        painter.fillRect(layout.scale, gradient);
        // Without this, drawRect would fill the frame with the painter's current brush, over the
        // gradient.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(layout.scale);
        const QRectF numbers(layout.scale.left(), layout.scale.bottom() + 2, layout.scale.width(),
                             layout.scale.height() * 1.4);
        painter.drawText(numbers, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("-1"));
        painter.drawText(numbers, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("0"));
        painter.drawText(numbers, Qt::AlignRight | Qt::AlignTop, QStringLiteral("1"));
    }

    if (withCaption && layout.caption.intersects(shown)) {
        painter.setFont(PlotFont(kCaptionFont));
        painter.drawText(layout.caption, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                         PlotText(data_.caption));
    }
    painter.restore();
}

} // namespace tessaly
