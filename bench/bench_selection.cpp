#include "analysis/selection.h"
#include "data/numbers.h"
#include "synthetic_matrix.h"

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

// One choice of descriptor: the three kinds computed and their lines built, as the window asks.
// The chosen descriptor moves on at every iteration, over the whole set.
void RecomputeAll(benchmark::State& state, const ThresholdSet& thresholds) {
    const int n = static_cast<int>(state.range(0));
    const DataFolder data = SyntheticFolder(n);
    SetDecimalSeparator('.');
    const float levels[] = {ReadSingle(thresholds.positive), ReadSingle(thresholds.uncorrelated),
                            ReadSingle(thresholds.negative)};
    std::int32_t index = 0;
    double lines = 0;
    for (auto _ : state) {
        for (std::size_t k = 0; k < kResultKinds.size(); ++k) {
            const ResultList built = SelectResults(data, index, kResultKinds[k], 0.0f, levels[k]);
            lines += static_cast<double>(built.lines.size());
            benchmark::DoNotOptimize(built.lines.data());
        }
        index = (index + 97) % n;
    }
    state.counters["lines"] = benchmark::Counter(lines, benchmark::Counter::kAvgIterations);
}

void BM_RecomputeAll_Default(benchmark::State& state) {
    RecomputeAll(state, kDefaultThresholds);
}
void BM_RecomputeAll_Widest(benchmark::State& state) {
    RecomputeAll(state, kWidestThresholds);
}
BENCHMARK(BM_RecomputeAll_Default)->Arg(735)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecomputeAll_Widest)->Arg(735)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
