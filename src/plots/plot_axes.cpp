// Round ticks and the axes drawn with them.
#include "plots/plot_axes.h"

#include "plots/plot_style.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessaly {

namespace {

// The round step (1, 2 or 5 times a power of ten) nearest above span / wanted.
double roundStep(double span, int wanted) {
    // A span of 10.8 with 5 wanted gives raw 2.16 and power 1; 1 and 2 are too small, so the step
    // is 5. The small tolerance below stops rounding noise from pushing an exact step up to the
    // next.
    const double raw = span / std::max(1, wanted);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (raw <= factor * power * 1.0000001)
            return factor * power;
    return 10.0 * power;
}

} // namespace

Axis RoundAxis(double low, double high, int wanted, bool roundEnds) {
    if (!std::isfinite(low) || !std::isfinite(high)) {
        low = 0.0;
        high = 1.0;
    }
    if (high < low)
        std::swap(low, high);
    // A range with practically no width would give a zero step and make Place divide by zero. So 5
    // alone becomes 4.5 to 5.5, and 0 alone, having no size to take a tenth of, becomes -1 to 1.
    if (high - low <= std::fabs(high) * 1e-9) {
        const double half = low == 0.0 ? 1.0 : std::fabs(low) * 0.1;
        low -= half;
        high += half;
    }
    const double step = roundStep(high - low, wanted);
    Axis axis;
    axis.low = roundEnds ? std::floor(low / step) * step : low;
    axis.high = roundEnds ? std::ceil(high / step) * step : high;
    // The margins of a millionth of a step keep ticks that fall on the ends despite rounding
    // errors.
    for (double tick = std::ceil(axis.low / step - 1e-6) * step; tick <= axis.high + step * 1e-6;
         tick += step)
        axis.ticks.push_back(std::fabs(tick) < step * 1e-9 ? 0.0 : tick);
    return axis;
}

void DrawAxes(QPainter& painter, const QRectF& plot, const Axis& x, const Axis& y) {
    // The caller's font is used for measuring and drawing, so it must be set beforehand. Pen and
    // brush are changed and not put back.
    const QFontMetricsF metrics(painter.font());
    const QPen grid(QColor(225, 225, 225), 1.0);
    const QPen ink(QColor(60, 60, 60), 1.0);
    for (const double tick : x.ticks) {
        const double at = x.Place(tick, plot.left(), plot.right());
        painter.setPen(grid);
        painter.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
        painter.setPen(ink);
        painter.drawLine(QPointF(at, plot.bottom()), QPointF(at, plot.bottom() + 4));
        const QString text = PlotValue(tick, 6);
        const double width = metrics.horizontalAdvance(text);
        painter.drawText(QPointF(at - width / 2, plot.bottom() + 5 + metrics.ascent()), text);
    }
    for (const double tick : y.ticks) {
        const double at = y.Place(tick, plot.bottom(), plot.top());
        painter.setPen(grid);
        painter.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        painter.setPen(ink);
        painter.drawLine(QPointF(plot.left() - 4, at), QPointF(plot.left(), at));
        const QString text = PlotValue(tick, 6);
        const double width = metrics.horizontalAdvance(text);
        painter.drawText(QPointF(plot.left() - 6 - width, at + metrics.ascent() / 2 - 1), text);
    }
    painter.setPen(ink);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
}

} // namespace tessaly
