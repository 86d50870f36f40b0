// The pictures of a data folder with their sizes and titles, the same for every caller.
#include "plots/folder_pictures.h"

#include "analysis/plot_data.h"
#include "data/errors.h"
#include "data/evidence_file.h"
#include "plots/descriptor_plot.h"
#include "plots/heatmap_picture.h"
#include "plots/pair_plot.h"

#include <algorithm>
#include <memory>

namespace tessaly {

namespace {

// A picture's own size obeys the bounds an asked size does, whatever the folder holds (a heatmap
// of very long symbols, say).
QSize withinBounds(const QSize& size) {
    return {std::clamp(size.width(), kSmallestPictureSide, kLargestPictureSide),
            std::clamp(size.height(), kSmallestPictureSide, kLargestPictureSide)};
}

EvidenceFile evidenceOf(const DataFolder& data) {
    try {
        return EvidenceFile(data.folder);
    } catch (const TessalyError& e) {
        throw TessalyError(std::string(e.what()) +
                           "\n(rebuild the data folder with tessaly-build to draw this)");
    }
}

} // namespace

FolderPicture PairPicture(const DataFolder& data, std::int32_t a, std::int32_t b) {
    auto plot = std::make_shared<const PairPlotData>(PairPlotOf(data, evidenceOf(data), a, b));
    return {[plot](QPainter& painter, const QRectF& area) { DrawPairPlot(painter, area, *plot); },
            withinBounds(QSize(900, 650)),
            QString::fromStdString(plot->xSymbol + " and " + plot->ySymbol)};
}

FolderPicture DescriptorPicture(const DataFolder& data, std::int32_t d) {
    auto plot =
        std::make_shared<const DescriptorPlotData>(DescriptorPlotOf(data, evidenceOf(data), d));
    // A panel of 140 pixels a dataset drawn, under the heading.
    const std::size_t panels =
        std::clamp<std::size_t>(plot->datasets.size(), 1, kMostDescriptorPanels);
    return {
        [plot](QPainter& painter, const QRectF& area) { DrawDescriptorPlot(painter, area, *plot); },
        withinBounds(QSize(900, 60 + 140 * int(panels))), QString::fromStdString(plot->symbol)};
}

FolderPicture HeatmapPictureOf(const DataFolder& data, std::vector<std::int32_t> descriptors,
                               const std::string& members, RedundancyMatrix matrix) {
    auto picture = std::make_shared<const HeatmapPicture>(
        HeatmapPlotOf(data, std::move(descriptors), members, matrix));
    return {
        [picture](QPainter& painter, const QRectF& area) { picture->Draw(painter, area, true); },
        withinBounds(picture->FileSize()), QString::fromStdString(picture->Data().caption)};
}

std::string HeatmapMembers(std::size_t count, const std::string& source) {
    return std::to_string(count) + (count == 1 ? " descriptor" : " descriptors") +
           (source.empty() ? std::string() : " of " + source);
}

} // namespace tessaly
