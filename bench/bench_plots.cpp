// The evidence pictures at 5,000 descriptors and 4 datasets of 1,000 sampled molecules each:
// opening a pair or a descriptor (the evidence file opened, the one pair or descriptor read,
// the picture drawn), and a headless picture of tessaly-plot as a whole process, on that folder
// and on the bundled one.

#include "analysis/plot_data.h"
#include "data/data_folder_loader.h"
#include "offscreen_main.h"
#include "plots/descriptor_plot.h"
#include "plots/pair_plot.h"
#include "support/temp_dir.h"
#include "synthetic_evidence.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace tessaly;

namespace {

constexpr std::int32_t kA = 1234, kB = 4321;

const TempDir& Folder() {
    static const TempDir dir;
    static const bool written = [] {
        SyntheticEvidence evidence;
        evidence.drawn = {std::size_t(kA), std::size_t(kB)};
        WriteSyntheticEvidenceFolder(evidence, dir.folder());
        return true;
    }();
    (void)written;
    return dir;
}

// The descriptor list, as the window holds it already.
const DataFolder& Data() {
    static const DataFolder data =
        ReadDataFolder(Folder().folder(), MatrixKind::Minimum, MatrixSet::None);
    return data;
}

template <typename Draw> QImage drawn(Draw draw) {
    QImage image(900, 650, QImage::Format_RGB32);
    QPainter painter(&image);
    draw(painter, QRectF(image.rect()));
    return image;
}

void BM_OpenPairPicture(benchmark::State& state) {
    for (auto _ : state) {
        const EvidenceFile evidence(Data().folder);
        const PairPlotData plot = PairPlotOf(Data(), evidence, kA, kB);
        benchmark::DoNotOptimize(
            drawn([&plot](QPainter& p, const QRectF& area) { DrawPairPlot(p, area, plot); }));
    }
}

void BM_OpenDescriptorPicture(benchmark::State& state) {
    for (auto _ : state) {
        const EvidenceFile evidence(Data().folder);
        const DescriptorPlotData plot = DescriptorPlotOf(Data(), evidence, kA);
        benchmark::DoNotOptimize(
            drawn([&plot](QPainter& p, const QRectF& area) { DrawDescriptorPlot(p, area, plot); }));
    }
}

// tessaly-plot from start to exit: Qt's start, the descriptor list, the evidence, the file.
void BM_HeadlessProcess(benchmark::State& state, const std::string& arguments) {
    const std::string command = std::string(TESSALY_PLOT) + " " + arguments + " >/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("tessaly-plot failed");
}

} // namespace

BENCHMARK(BM_OpenPairPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDescriptorPicture)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessProcess, pair_5000x4_png,
                  "--data " + Folder().folder() + " --pair D1234 D4321 --plot " +
                      Folder().file("pair.png"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_HeadlessProcess, histogram_5000x4_svg,
                  "--data " + Folder().folder() + " --descriptor-info D1234 --plot " +
                      Folder().file("histogram.svg"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_HeadlessProcess, bundled_pair_svg,
                  std::string("--data ") + TESSALY_SAMPLE_DATA + " --pair MolWt TPSA --plot " +
                      Folder().file("bundled.svg"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    return RunOffscreenBenchmarks(argc, argv);
}
