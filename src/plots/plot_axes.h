#pragma once

// Axes of the pictures: a range widened to round ticks, and where a value falls in the drawing.

#include <QPainter>
#include <QRectF>
#include <QString>

#include <vector>

namespace tessaly {

struct Axis {
    double low = 0.0, high = 1.0;
    std::vector<double> ticks; // round values from low to high

    // Where value falls between from (at low) and to (at high).
    double Place(double value, double from, double to) const {
        return from + (value - low) / (high - low) * (to - from);
    }
};

// An axis over [low, high] with about wanted round ticks, its ends widened to round ticks when
// roundEnds; a single value (or none, NaN) gets a range around it.
Axis RoundAxis(double low, double high, int wanted = 5, bool roundEnds = true);

// The x axis under plot (ticks and their values) and the y axis left of it, with a grid.
void DrawAxes(QPainter& painter, const QRectF& plot, const Axis& x, const Axis& y);

} // namespace tessaly
