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

// "r = 0.912, 4,993 molecules", with " - too few to support the pair" where the dataset does
// not support it: a legend line.
QString PairLegendText(const PairSeries& series);

} // namespace tessaly
