// The pair's scatter plot: title, warning, legend, axes and points.
#include "plots/pair_plot.h"

#include "plots/plot_axes.h"
#include "plots/plot_style.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessaly {

namespace {

// Draws a pair's scatter plot from the outside in, each step handing the next the space it leaves.
// DrawPairPlot sizes the type from the area, drawHeading takes lines off the top, drawLegend takes
// a column off the right, and the box for axes and points is cut from the remainder. The ranges
// come from the points through extent and paddedAxis, and grid and points are placed with the same
// two axes. A series' supported flag decides whether its markers are filled or hollow.
constexpr QRgb kWarningInk = 0xB00020;

// The smallest and largest of values over every dataset's points.
std::pair<double, double> extent(const PairPlotData& plot, bool ofX) {
    // Starting the wrong way round lets the first value set both ends. Without values the result
    // stays (infinity, -infinity), which RoundAxis turns into 0 to 1.
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const PairSeries& series : plot.datasets)
        for (const float value : ofX ? series.x : series.y) {
            // The running end goes first: std::min and std::max return their first argument when
            // the comparison fails, so a NaN value is passed over instead of replacing the range.
            low = std::min(low, double(value));
            high = std::max(high, double(value));
        }
    return {low, high};
}

// Why datasets do not support the pair: too few molecules with values of both, or enough of
// them but a descriptor that does not vary there (no r).
QString warningText(const PairPlotData& plot) {
    QStringList few, constant;
    // With minShared 20, an unsupported dataset of 12 molecules goes to few and one of 500 to
    // constant. PairLegendText makes the same split, so the warning and the legend agree.
    for (const PairSeries& series : plot.datasets)
        if (!series.supported)
            (series.molecules < plot.minShared ? few : constant) << PlotText(series.dataset);
    QStringList parts;
    if (!few.isEmpty())
        parts << QStringLiteral("Too few molecules support this pair in ") +
                     few.join(QStringLiteral(", ")) + QStringLiteral(" (fewer than ") +
                     PlotCount(plot.minShared) + QStringLiteral(")");
    if (!constant.isEmpty())
        parts << QStringLiteral("A descriptor does not vary in ") +
                     constant.join(QStringLiteral(", "));
    return parts.join(QStringLiteral("; "));
}

// Round ticks with a little room, so no point sits on the frame.
Axis paddedAxis(std::pair<double, double> range) {
    // Each end gets 4% of the range: 0 to 10 gives a pad of 0.4 and an axis from -0.4 to 10.4,
    // with ticks at 0, 5 and 10.
    const double pad = (range.second - range.first) * 0.04;
    // A single value or none leaves no positive pad, so the ends are rounded instead: 3 alone
    // becomes 2.6 to 3.4.
    return RoundAxis(range.first - pad, range.second + pad, 5, !(pad > 0));
}

void drawPoint(QPainter& painter, const QPointF& at, double radius) {
    painter.drawEllipse(at, radius, radius);
}

} // namespace

QString PairLegendText(const PairSeries& series, std::size_t minShared) {
    QString text =
        QStringLiteral("r = ") + PlotNumber(series.r, 3) + QStringLiteral(", ") +
        PlotCount(series.molecules) +
        (series.molecules == 1 ? QStringLiteral(" molecule") : QStringLiteral(" molecules"));
    if (!series.supported)
        text += series.molecules < minShared ? QStringLiteral(" - too few")
                                             : QStringLiteral(" - does not vary");
    return text;
}

namespace {

// The text measures of one drawing, from the size of its area.
struct PlotType {
    QFont font, bold;
    double line = 0, gap = 0;
    // The shorter side sets the type: 800 x 600 gives 600 / 44, cut to 13 pixels. The clamp holds
    // it between 8 and 18. Spacing elsewhere is counted in line and gap, so it grows with the
    // font.
    explicit PlotType(const QRectF& area)
        : font(PlotFont(std::clamp(int(std::min(area.width(), area.height()) / 44), 8, 18))) {
        bold = font;
        bold.setBold(true);
        line = QFontMetricsF(font).height();
        gap = line / 2;
    }
};

// The title, and a warning line where a dataset lacks support; returns the area below them.
QRectF drawHeading(QPainter& painter, QRectF rest, const PairPlotData& plot, const PlotType& type) {
    painter.setFont(type.bold);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(rest.left(), rest.top(), rest.width(), type.line),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     PlotText(plot.xSymbol) + QStringLiteral(" and ") + PlotText(plot.ySymbol) +
                         QStringLiteral(": sampled molecules per dataset"));
    // The plain font must stay set on the painter after the heading, as DrawAxes measures and
    // draws its labels with painter.font().
    painter.setFont(type.font);
    rest.setTop(rest.top() + type.line * 1.2);
    if (plot.AnyUnsupported()) {
        // kWarningInk carries no alpha byte; fromRgb ignores alpha and makes the colour opaque,
        // while fromRgba would make it invisible.
        painter.setPen(QColor::fromRgb(kWarningInk));
        painter.drawText(QRectF(rest.left(), rest.top(), rest.width(), type.line),
                         Qt::AlignLeft | Qt::AlignVCenter, warningText(plot));
        rest.setTop(rest.top() + type.line * 1.2);
    }
    return rest;
}

// The legend on the right of rest: the dataset's name, then its r and molecules; returns its
// place.
QRectF drawLegend(QPainter& painter, const QRectF& rest, const PairPlotData& plot,
                  const PlotType& type) {
    const QFontMetricsF metrics(type.font);
    const double swatch = type.line * 0.7;
    double legendWidth = 0;
    for (const PairSeries& series : plot.datasets)
        legendWidth = std::max({legendWidth, metrics.horizontalAdvance(PlotText(series.dataset)),
                                metrics.horizontalAdvance(PairLegendText(series, plot.minShared))});
    // Long names may take at most 40% of the width, which keeps room for the box: 240 of 600
    // pixels.
    legendWidth = std::min(legendWidth + swatch + type.gap, rest.width() * 0.4);
    const QRectF legend(rest.right() - legendWidth, rest.top(), legendWidth, rest.height());
    double y = legend.top();
    for (std::size_t k = 0; k < plot.datasets.size(); ++k) {
        const PairSeries& series = plot.datasets[k];
        // The colour goes by the dataset's position, as in drawPoints, so both loops must run over
        // the datasets in the same order.
        const QColor colour = DatasetColour(k);
        painter.setPen(QPen(colour, 1.5));
        painter.setBrush(series.supported ? QBrush(colour) : QBrush(Qt::NoBrush));
        drawPoint(painter, QPointF(legend.left() + swatch / 2, y + type.line / 2), swatch / 2.5);
        const QRectF text(legend.left() + swatch + 4, y, legend.width() - swatch - 4, type.line);
        painter.setPen(Qt::black);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, PlotText(series.dataset));
        painter.setPen(series.supported ? QColor(60, 60, 60) : QColor::fromRgb(kWarningInk));
        painter.drawText(text.translated(0, type.line), Qt::AlignLeft | Qt::AlignVCenter,
                         PairLegendText(series, plot.minShared));
        y += type.line * 2.4;
    }
    return legend;
}

// The points in box, hollow where a dataset lacks support; a dashed frame when none has it.
void drawPoints(QPainter& painter, const QRectF& box, const Axis& xAxis, const Axis& yAxis,
                const PairPlotData& plot, double radius) {
    // The clip keeps markers near the edge inside the box; restoring drops it before the dashed
    // frame and the message are drawn.
    painter.save();
    painter.setClipRect(box);
    for (std::size_t k = 0; k < plot.datasets.size(); ++k) {
        const PairSeries& series = plot.datasets[k];
        QColor colour = DatasetColour(k);
        // Filled points are more transparent, so crowded places look darker; thin outlines need
        // more ink to be seen.
        colour.setAlpha(series.supported ? 150 : 220);
        painter.setPen(series.supported ? QPen(Qt::NoPen) : QPen(colour, 1.2));
        painter.setBrush(series.supported ? QBrush(colour) : QBrush(Qt::NoBrush));
        // y is read at x's index, so both must hold one value per point. Its place runs from
        // bottom to top because the painter's y grows downwards.
        for (std::size_t m = 0; m < series.x.size(); ++m)
            drawPoint(painter,
                      QPointF(xAxis.Place(series.x[m], box.left(), box.right()),
                              yAxis.Place(series.y[m], box.bottom(), box.top())),
                      radius);
    }
    painter.restore();
    // none_of is true for an empty list, so without the first test a plot without datasets would
    // get the frame too.
    if (!plot.datasets.empty() &&
        std::none_of(plot.datasets.begin(), plot.datasets.end(),
                     [](const PairSeries& series) { return series.supported; })) {
        painter.setPen(QPen(QColor::fromRgb(kWarningInk), 2.0, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(2, 2, -2, -2));
    }
    if (plot.Points() == 0) {
        painter.setPen(QColor(90, 90, 90));
        painter.drawText(box, Qt::AlignCenter,
                         QStringLiteral("No sampled molecule has values of both"));
    }
}

} // namespace

void DrawPairPlot(QPainter& painter, const QRectF& area, const PairPlotData& plot) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, Qt::white);
    const PlotType type(area);
    const double line = type.line, gap = type.gap;
    const QRectF rest = drawHeading(painter, area.adjusted(gap, gap, -gap, -gap), plot, type);
    const QRectF legend = drawLegend(painter, rest, plot, type);

    // The axes, labelled with the full names, and the points.
    const QFontMetricsF metrics(type.font);
    const Axis xAxis = paddedAxis(extent(plot, true)), yAxis = paddedAxis(extent(plot, false));
    double tickWidth = 0;
    for (const double tick : yAxis.ticks)
        tickWidth = std::max(tickWidth, metrics.horizontalAdvance(PlotValue(tick, 6)));
    // From the left: the turned y name, the widest tick label, then 8 pixels, of which DrawAxes
    // uses 6 between label and box. The labels are measured with the same PlotValue call it draws
    // them with.
    const double boxLeft = rest.left() + line * 1.4 + tickWidth + 8;
    // The 2.6 lines kept below the box hold the tick labels and the x name, which fills 1.4 to 2.4
    // lines under it.
    const QRectF box(boxLeft, rest.top() + gap, legend.left() - gap * 2 - boxLeft,
                     rest.height() - gap - line * 2.6);
    // In a tiny area the heading and legend stand alone; this exit has to undo the save above as
    // well.
    if (box.width() < 10 || box.height() < 10) {
        painter.restore();
        return;
    }
    DrawAxes(painter, box, xAxis, yAxis);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(box.left(), box.bottom() + line * 1.4, box.width(), line),
                     Qt::AlignHCenter | Qt::AlignVCenter, PlotText(plot.xName));
    painter.save();
    // After the turn, x runs up the page from the box's bottom and y runs right, so a rectangle as
    // wide as the box is high centres the name along the axis.
    painter.translate(rest.left(), box.bottom());
    painter.rotate(-90);
    painter.drawText(QRectF(0, 0, box.height(), line), Qt::AlignHCenter | Qt::AlignVCenter,
                     PlotText(plot.yName));
    painter.restore();
    drawPoints(painter, box, xAxis, yAxis, plot, std::max(1.5, type.font.pixelSize() / 5.0));
    painter.restore();
}

} // namespace tessaly
