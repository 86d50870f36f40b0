// The text of the three matrix files tessaly-build writes, at 1,000 and 5,000 descriptors: the
// fast formatter with rows in parallel beside the general conversion value by value (the way
// the files were written before), on the same values.
#include "builder/data_folder_writer.h"
#include "builder/matrix_text.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

using namespace tessaly;

namespace {

// A fixed seed gives the same matrix on every call, so both formatters get equal input.
std::vector<double> correlations(std::size_t n, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> matrix(n * n);
    for (double& v : matrix)
        v = value(random);
    return matrix;
}

// Tabs stand between the values of a row, none after the last, and each row ends in a carriage
// return and line feed.
std::string byFormatValue(const std::vector<double>& matrix, std::size_t size) {
    std::string text;
    // Eight bytes a value is an estimate, 200 MB at 5,000 descriptors; longer text only makes the
    // string grow.
    text.reserve(size * size * 8);
    for (std::size_t i = 0; i < size; ++i) {
        for (std::size_t j = 0; j < size; ++j) {
            if (j > 0)
                text += '\t';
            text += tessaly::FormatValue(matrix[i * size + j]);
        }
        text += "\r\n";
    }
    return text;
}

// The formatter is a template argument, so both benchmarks share this loop. The matrices are made
// before it and stay out of the timing.
template <std::string (*Format)(const std::vector<double>&, std::size_t)>
void BM_ThreeMatrices(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<double> matrices[] = {correlations(n, 1), correlations(n, 2),
                                            correlations(n, 3)};
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const std::vector<double>& m : matrices) {
            const std::string text = Format(m, n);
            // Summed over all iterations, as SetBytesProcessed expects the total and derives the
            // rate itself.
            bytes += text.size();
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
// Process CPU time counts the work of every thread, not just the calling one, and real time shows
// the gain from running rows in parallel.
BENCHMARK(BM_ThreeMatrices<tessaly::FormatMatrixText>)
    ->Name("BM_ThreeMatrices/fast")
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_ThreeMatrices<byFormatValue>)
    ->Name("BM_ThreeMatrices/FormatValue")
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
