#pragma once

// The picture of a pair: the sampled molecules' values of the two descriptors, one colour per
// dataset, a legend with each dataset's r and molecules, and a mark where too few molecules
// support the pair.

#include "analysis/plot_data.h"

#include <QPainter>
#include <QRectF>

namespace tessaly {

// Draws plot into area of painter (white background included).
void DrawPairPlot(QPainter& painter, const QRectF& area, const PairPlotData& plot);

// "r = 0.912, 4,993 molecules": a legend line; where the dataset does not support the pair,
// with " - too few" (fewer than minShared molecules) or " - does not vary" (no r).
QString PairLegendText(const PairSeries& series, std::size_t minShared);

} // namespace tessaly
