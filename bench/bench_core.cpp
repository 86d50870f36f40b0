#include "data/numbers.h"
#include "data/sort_index.h"
#include "data/text_fields.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// A tab-separated row of typical matrix values.
std::string typicalRow(int fields) {
    std::mt19937 random(42);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::string row;
    char buffer[32];
    for (int i = 0; i < fields; ++i) {
        std::snprintf(buffer, sizeof buffer, "%.4f", value(random));
        row += buffer;
        row += i + 1 < fields ? '\t' : '\n';
    }
    return row;
}

void BM_ReadNumberRow(benchmark::State& state) {
    const std::string row = typicalRow(735);
    for (auto _ : state) {
        float sum = 0;
        for (const std::string& field : Split(row, "\t"))
            sum += ReadSingle(field);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(row.size()));
}
BENCHMARK(BM_ReadNumberRow);

void BM_SortIndex(benchmark::State& state) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> values(static_cast<std::size_t>(state.range(0)));
    for (float& v : values)
        v = value(random);
    for (auto _ : state)
        benchmark::DoNotOptimize(SortIndex(SortDirection::Descending, values));
}
BENCHMARK(BM_SortIndex)->Arg(735)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
