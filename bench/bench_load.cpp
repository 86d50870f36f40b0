// The matrix reading of the load, on files of the size the program ships (735 descriptors) and
// on a large one (5,000): four decimals, tab-separated, CR LF, as the data files are written.
// Events are not processed between rows here, so the figures are the reading alone.
#include "data/file_access.h"
#include "data/matrix_reader.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <string>

using namespace tessaly;

namespace {

std::string matrixText(int n) {
    std::mt19937 random(static_cast<unsigned>(n));
    std::uniform_int_distribution<int> tenThousandths(-10000, 10000);
    std::string text;
    text.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 8);
    char field[16];
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const int v = i == j ? 10000 : tenThousandths(random);
            std::snprintf(field, sizeof field, "%s%d.%04d", v < 0 ? "-" : "", std::abs(v) / 10000,
                          std::abs(v) % 10000);
            text += field;
            text += j + 1 < n ? "\t" : "\r\n";
        }
    }
    return text;
}

// The generated files live in one temporary folder for the whole run.
class MatrixFiles {
public:
    const std::string& path(int n) {
        auto found = paths_.find(n);
        if (found != paths_.end())
            return found->second;
        const std::string file =
            (folder_.path() / ("corrmat_" + std::to_string(n) + ".txt")).string();
        std::ofstream(file, std::ios::binary) << matrixText(n);
        return paths_[n] = file;
    }

private:
    TempDir folder_;
    std::map<int, std::string> paths_;
};

MatrixFiles& files() {
    static MatrixFiles instance;
    return instance;
}

// Parsing from memory: the text already read, converted into a new matrix while the calling
// thread reports progress, as the window's load does.
void BM_ParseMatrix(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string contents;
    if (!Files().ReadAll(files().path(n), contents)) {
        state.SkipWithError("cannot read the generated matrix");
        return;
    }
    for (auto _ : state) {
        const auto matrix = ReadMatrix(contents, n, [](std::int32_t) { return true; });
        benchmark::DoNotOptimize((*matrix)(0, 0));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(contents.size()));
    state.counters["MB"] = static_cast<double>(contents.size()) / 1e6;
}
BENCHMARK(BM_ParseMatrix)->Arg(735)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The reading without row-by-row progress, in a fresh heap region each time: the reading also
// pays for the system handing out the matrix page by page, as in a new process.
void BM_ParseMatrixIntoNewRows(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string contents;
    if (!Files().ReadAll(files().path(n), contents)) {
        state.SkipWithError("cannot read the generated matrix");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Freed outside the timing; a fresh heap region each time, as in a new process.
        malloc_trim(0);
        state.ResumeTiming();
        auto matrix = ReadMatrix(contents, n);
        benchmark::DoNotOptimize((*matrix)(0, 0));
        state.PauseTiming();
        matrix.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(contents.size()));
}
BENCHMARK(BM_ParseMatrixIntoNewRows)->Arg(735)->Arg(5000)->Unit(benchmark::kMillisecond);

// The file read as well, the way the load reads it: what the load spends apart from painting
// between rows.
void BM_ReadAndParseMatrix(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string& path = files().path(n);
    std::size_t bytes = 0;
    for (auto _ : state) {
        FileText contents;
        if (!Files().ReadTextOrStream(path, contents)) {
            state.SkipWithError("cannot read the generated matrix");
            return;
        }
        bytes = contents.View().size();
        benchmark::DoNotOptimize(ReadMatrix(contents.View(), n, [](std::int32_t) { return true; }));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ReadAndParseMatrix)->Arg(735)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
