// The values behind each picture, read from the folder's evidence only as far as they are drawn.
#include "analysis/plot_data.h"

#include <cmath>

namespace tessaly {

namespace {

std::string nameOf(const Descriptor& descriptor) {
    return descriptor.fullName.empty() ? descriptor.symbol : descriptor.fullName;
}

} // namespace

// False when there are no datasets at all.
bool PairPlotData::AnyUnsupported() const {
    for (const PairSeries& series : datasets)
        if (!series.supported)
            return true;
    return false;
}

std::size_t PairPlotData::Points() const {
    std::size_t points = 0;
    // x and y grow together, so counting x counts the points. Sampled molecules left out for a
    // missing or infinite value are not included.
    for (const PairSeries& series : datasets)
        points += series.x.size();
    return points;
}

PairPlotData PairPlotOf(const DataFolder& data, const EvidenceFile& evidence, std::int32_t a,
                        std::int32_t b) {
    PairPlotData plot;
    plot.xSymbol = data.At(a).symbol;
    plot.ySymbol = data.At(b).symbol;
    plot.xName = nameOf(data.At(a));
    plot.yName = nameOf(data.At(b));
    plot.minShared = evidence.MinShared();
    // Every dataset gets its series before any molecule is placed, even one that ends up without
    // points, because the sample refers to datasets by their position in this list.
    for (const PairInDataset& figures : evidence.Pair(std::size_t(a), std::size_t(b)))
        plot.datasets.push_back(
            {figures.dataset, figures.r, figures.molecules, figures.supported, {}, {}});
    const PairSample sample = evidence.Sample(std::size_t(a), std::size_t(b));
    // The sample is three parallel arrays: entry m of dataset, x and y belongs to one molecule.
    for (std::size_t m = 0; m < sample.dataset.size(); ++m) {
        // Missing values are NaN; an infinite one has no place on an axis either.
        if (sample.dataset[m] >= plot.datasets.size() || !std::isfinite(sample.x[m]) ||
            !std::isfinite(sample.y[m]))
            continue;
        // The position was checked against the number of series just above, so this index is in
        // range.
        PairSeries& series = plot.datasets[sample.dataset[m]];
        series.x.push_back(sample.x[m]);
        series.y.push_back(sample.y[m]);
    }
    return plot;
}

DescriptorPlotData DescriptorPlotOf(const DataFolder& data, const EvidenceFile& evidence,
                                    std::int32_t d) {
    return {data.At(d).symbol, nameOf(data.At(d)), evidence.MinShared(),
            evidence.Descriptor(std::size_t(d))};
}

std::string FolderName(const std::string& folder) {
    std::string path = folder;
    // Trailing slashes go first, or the name after the last one would be empty: "/data/nci//"
    // becomes "/data/nci" and gives "nci". A lone "/" is kept by the size test and gives an empty
    // name; a path without a slash is returned whole.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string HeatmapCaption(const DataFolder& data, const std::string& members,
                           RedundancyMatrix matrix) {
    std::string values;
    switch (matrix) {
    case RedundancyMatrix::Worst:
        values = "worst-case correlation (minimum and maximum matrices)";
        break;
    case RedundancyMatrix::Minimum:
        values = "correlation in the minimum matrix";
        break;
    case RedundancyMatrix::Mean:
        values = "correlation in the mean matrix";
        break;
    case RedundancyMatrix::Maximum:
        values = "correlation in the maximum matrix";
        break;
    }
    // The colour range is fixed text, the same for every matrix, so it has to agree with the
    // colours the heatmap is drawn in.
    return members + " - folder " + FolderName(data.folder) + " - " + values + ", -1 blue to 1 red";
}

HeatmapPlotData HeatmapPlotOf(const DataFolder& data, std::vector<std::int32_t> descriptors,
                              const std::string& members, RedundancyMatrix matrix) {
    HeatmapPlotData plot;
    plot.map = MapCorrelations(data, std::move(descriptors), matrix);
    // Taken from the map's own list, since descriptors has been moved from and the symbols must
    // line up with the map's rows and columns.
    for (const std::int32_t d : plot.map.descriptors)
        plot.symbols.push_back(data.At(d).symbol);
    plot.caption = HeatmapCaption(data, members, matrix);
    return plot;
}

} // namespace tessaly
