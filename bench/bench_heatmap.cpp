// The heatmap of a group of descriptors: the clustered map from the core, and the whole picture
// drawn as the view draws it (the plots' HeatmapPicture) on the offscreen platform.

#include "analysis/correlation_map.h"
#include "analysis/plot_data.h"
#include "offscreen_main.h"
#include "plots/heatmap_picture.h"
#include "synthetic_matrix.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

using namespace tessaly;

namespace {

const DataFolder& Data() {
    static const DataFolder data = SyntheticThreeMatrices(735);
    return data;
}

std::vector<std::int32_t> FirstDescriptors(int n) {
    std::vector<std::int32_t> descriptors(static_cast<std::size_t>(n));
    std::iota(descriptors.begin(), descriptors.end(), 0);
    return descriptors;
}

// The whole picture at the cell size of a file, labels and scale included, into an image kept
// between rounds (as a window's backing store is): a fresh image of 40 MB costs more in page
// faults than its drawing.
void Draw(const HeatmapPicture& picture, QImage& image) {
    const QSize size = picture.SizeFor(HeatmapPicture::kFileCell, false);
    if (image.size() != size)
        image = QImage(size, QImage::Format_RGB32);
    QPainter painter(&image);
    picture.Draw(painter, QRectF(image.rect()), false);
}

// Worst cases and the average-linkage order.
void BM_MapCorrelations(benchmark::State& state) {
    const std::vector<std::int32_t> descriptors =
        FirstDescriptors(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MapCorrelations(Data(), descriptors));
}

// Everything a user waits for: the map, the cells, and the whole picture painted, labels and
// scale included.
void BM_HeatmapDraw(benchmark::State& state) {
    const std::vector<std::int32_t> descriptors =
        FirstDescriptors(static_cast<int>(state.range(0)));
    QImage image;
    for (auto _ : state) {
        const HeatmapPicture picture(HeatmapPlotOf(Data(), descriptors, "benchmark"));
        Draw(picture, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The picture alone, as a repaint after scrolling would cost at most.
void BM_HeatmapPaintOnly(benchmark::State& state) {
    const HeatmapPicture picture(
        HeatmapPlotOf(Data(), FirstDescriptors(static_cast<int>(state.range(0))), "benchmark"));
    QImage image;
    for (auto _ : state) {
        Draw(picture, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(BM_MapCorrelations)->Arg(50)->Arg(200)->Arg(735)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeatmapDraw)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeatmapPaintOnly)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenBenchmarks(argc, argv);
}
