/*
 * Times three steps on generated input: splitting a tab-separated row and turning its fields into
 * floats, reading numbers with extreme exponents, and building a descending sort index. The input
 * comes from fixed seeds or literals and is made before the timed loop, so the rounds repeat the
 * same work. Results go to DoNotOptimize, without which the compiler could drop the work.
 */
#include "data/numbers.h"
#include "data/sort_index.h"
#include "data/text_fields.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

using namespace tessaly;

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
        // A newline takes the tab's place after the last field, so a row of 735 fields holds 734
        // tabs.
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

// A row of values far beyond a float's range either way ("1e-99999", "1e99999"), as a hostile
// matrix holds them; the matrix reader hands each such field to the number rule.
void BM_ReadExtremeExponents(benchmark::State& state) {
    // 3e-60 is too small for a float but fits a double, while 1e-4900 is below a double's range as
    // well.
    const std::string fields[] = {"1e-99999", "-2.5e-5000", "1e-4900", "3e-60"};
    for (auto _ : state) {
        float sum = 0;
        // Cycling through the four strings, 735 reads take the first three 184 times and the last
        // 183 times.
        for (int i = 0; i < 735; ++i)
            sum += ReadSingle(fields[i % 4]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 735);
}
BENCHMARK(BM_ReadExtremeExponents)->Unit(benchmark::kMicrosecond);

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
