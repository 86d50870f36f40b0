// The heatmap of a group of descriptors: the clustered map from the core, and the whole picture
// drawn by the real view on the offscreen platform.

#include "analysis/correlation_map.h"
#include "offscreen_main.h"
#include "synthetic_matrix.h"
#include "ui/heatmap_view.h"

#include <QApplication>
#include <QImage>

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

QStringList Symbols(const CorrelationMap& map) {
    QStringList symbols;
    for (std::int32_t d : map.descriptors)
        symbols << QString::fromStdString(Data().At(d).symbol);
    return symbols;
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
    HeatmapView view;
    for (auto _ : state) {
        CorrelationMap map = MapCorrelations(Data(), descriptors);
        QStringList symbols = Symbols(map);
        view.SetMap(std::move(map), std::move(symbols));
        benchmark::DoNotOptimize(view.Picture());
    }
}

// The picture alone, as a repaint after scrolling would cost at most.
void BM_HeatmapPaintOnly(benchmark::State& state) {
    HeatmapView view;
    CorrelationMap map =
        MapCorrelations(Data(), FirstDescriptors(static_cast<int>(state.range(0))));
    QStringList symbols = Symbols(map);
    view.SetMap(std::move(map), std::move(symbols));
    for (auto _ : state)
        benchmark::DoNotOptimize(view.Picture());
}

BENCHMARK(BM_MapCorrelations)->Arg(50)->Arg(200)->Arg(735)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeatmapDraw)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeatmapPaintOnly)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenBenchmarks(argc, argv);
}
