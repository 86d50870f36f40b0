#pragma once

// The picture of a descriptor: its histogram per dataset (the bins its entropy uses), each with
// the dataset's values, range and entropy.

#include "analysis/plot_data.h"

#include <QPainter>
#include <QRectF>

#include <cstddef>

namespace tessaly {

// The most datasets a descriptor's picture gives a panel, as many as a picture of the largest
// size holds readably; past them (or past what fits in the area) the last panel's place tells
// how many datasets are left out.
inline constexpr std::size_t kMostDescriptorPanels = 40;

// Draws plot into area of painter (white background included), one panel per dataset.
void DrawDescriptorPlot(QPainter& painter, const QRectF& area, const DescriptorPlotData& plot);

// "4,993 values, range 12.5 to 980, entropy 0.812", with " - not counted: fewer than 30
// values" where the dataset does not count for the entropies: a panel's heading.
QString DescriptorPanelText(const DescriptorInDataset& dataset, std::size_t minShared);

} // namespace tessaly
