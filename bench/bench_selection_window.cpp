#include "analysis/selection.h"
#include "data/numbers.h"
#include "offscreen_main.h"
#include "synthetic_matrix.h"
#include "ui/correlation_window.h"
#include "ui/result_list.h"
#include "ui/search_combo.h"

#include <QApplication>
#include <QComboBox>

#include <memory>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

// A user's choice of descriptor in the shown correlation window: labels set, the three kinds
// computed and the three real list boxes refilled. With "paint", the pending layout and painting
// of the window are included as well.
void WindowRecompute(benchmark::State& state, const ThresholdSet& thresholds, bool paint,
                     bool longSymbols = false) {
    const int n = static_cast<int>(state.range(0));
    DataFolder data = SyntheticFolder(n);
    // Symbols as long as the longest real ones, and of varied length, so every refill measures
    // the widest line.
    if (longSymbols)
        for (Descriptor& d : data.descriptors)
            d.symbol = "AUTOCORR2D_" + d.symbol + std::string(d.symbol.size() * 7, 'X');
    CorrelationWindow window;
    window.Open(std::make_shared<const DataFolder>(std::move(data)));
    QApplication::processEvents();
    window.positiveChoice->setCurrentIndex(thresholds.positiveItem);
    window.uncorrelatedChoice->setCurrentIndex(thresholds.uncorrelatedItem);
    window.negativeChoice->setCurrentIndex(thresholds.negativeItem);
    int index = 0;
    double lines = 0;
    for (auto _ : state) {
        // As the user's choice: the box announces it, and the window's own handler runs.
        window.descriptorChoice->setCurrentIndex(index);
        emit window.descriptorChoice->activated(index);
        if (paint)
            QApplication::processEvents();
        lines +=
            static_cast<double>(window.positiveList->count() + window.uncorrelatedList->count() +
                                window.negativeList->count());
        index = (index + 97) % n;
    }
    state.counters["lines"] = benchmark::Counter(lines, benchmark::Counter::kAvgIterations);
}

void BM_WindowRecompute_Default(benchmark::State& state) {
    WindowRecompute(state, kDefaultThresholds, false);
}
void BM_WindowRecompute_Widest(benchmark::State& state) {
    WindowRecompute(state, kWidestThresholds, false);
}
void BM_WindowRecomputeAndPaint_Default(benchmark::State& state) {
    WindowRecompute(state, kDefaultThresholds, true);
}
void BM_WindowRecomputeAndPaint_Widest(benchmark::State& state) {
    WindowRecompute(state, kWidestThresholds, true);
}
void BM_WindowRecompute_WidestLongSymbols(benchmark::State& state) {
    WindowRecompute(state, kWidestThresholds, false, true);
}
void BM_WindowRecomputeAndPaint_WidestLongSymbols(benchmark::State& state) {
    WindowRecompute(state, kWidestThresholds, true, true);
}
BENCHMARK(BM_WindowRecompute_Default)->Arg(735)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowRecompute_Widest)->Arg(735)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowRecomputeAndPaint_Default)->Arg(735)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowRecomputeAndPaint_Widest)->Arg(735)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowRecompute_WidestLongSymbols)->Arg(735)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowRecomputeAndPaint_WidestLongSymbols)
    ->Arg(735)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenBenchmarks(argc, argv);
}
