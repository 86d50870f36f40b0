// Speed of tessaly-build's two heavy steps on a table of the size the data folder was made from:
// 55,000 molecules by 735 descriptors. Reading is reported in bytes per second (target: 300 MB/s
// or more); the correlation step as time per run (bench/compare_corr.py sets it beside
// numpy.corrcoef on the same values).
//
// The table is generated once into a temporary folder. With TESSALY_BENCH_TABLE_DUMP=PATH the
// parsed values are also written to PATH as raw row-major float64 (NaN where missing), for the
// comparison script.
#include "builder/correlation.h"
#include "builder/dataset_split.h"
#include "builder/descriptor_screen.h"
#include "builder/descriptor_table.h"
#include "builder/gram_kernel.h"
#include "builder/parallel.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

using namespace tessaly;

namespace {

constexpr std::size_t kMolecules = 55000;
constexpr std::size_t kDescriptors = 735;
constexpr std::size_t kDatasets = 4;

// Values of the kinds a descriptor program writes: counts, fractions, sizes with many digits,
// a few huge ones and, in one column in fifty, about 3% of missing values. Columns share
// latent factors, as descriptors of the same molecule do.
std::string generateTable() {
    std::mt19937_64 random(2024);
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> unit;
    std::string text = "molecule";
    for (std::size_t c = 0; c < kDescriptors; ++c)
        text += "\tD" + std::to_string(c + 1);
    text += '\n';
    char buffer[64];
    double factors[4];
    for (std::size_t r = 0; r < kMolecules; ++r) {
        text += "NSC" + std::to_string(100000 + r);
        for (double& f : factors)
            f = normal(random);
        for (std::size_t c = 0; c < kDescriptors; ++c) {
            text += '\t';
            const double latent = factors[c % 4] * 0.7 + normal(random) * 0.7;
            if (c % 50 == 7 && unit(random) < 0.03)
                continue; // missing
            char* end = buffer;
            switch (c % 5) {
            case 0: // a count
                end = std::to_chars(buffer, buffer + 64, static_cast<long>(std::fabs(latent) * 6))
                          .ptr;
                break;
            case 1: // a fraction
                end = std::to_chars(buffer, buffer + 64, 0.5 + 0.15 * latent,
                                    std::chars_format::fixed, 4)
                          .ptr;
                break;
            case 2: // a size, printed in full
                end = std::to_chars(buffer, buffer + 64, 300.0 + 80.0 * latent).ptr;
                break;
            case 3: // an index with three decimals
                end = std::to_chars(buffer, buffer + 64, 12.0 * latent, std::chars_format::fixed, 3)
                          .ptr;
                break;
            default: // heavy-tailed, up to about 1e35
                end = std::to_chars(buffer, buffer + 64, std::exp(8.0 * latent) * 1e10,
                                    std::chars_format::general, 8)
                          .ptr;
                break;
            }
            text.append(buffer, end);
        }
        text += '\n';
    }
    return text;
}

struct Fixture {
    std::filesystem::path folder;
    std::filesystem::path table;
    std::size_t bytes = 0;

    Fixture() {
        folder = std::filesystem::temp_directory_path() /
                 ("tessaly_bench_build_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        table = folder / "table.tsv";
        const std::string text = generateTable();
        bytes = text.size();
        std::ofstream(table, std::ios::binary) << text;
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

const Fixture& fixture() {
    static const Fixture instance;
    return instance;
}

const tessaly::DescriptorTable& parsedTable() {
    static const tessaly::DescriptorTable table = [] {
        tessaly::DescriptorTable t = tessaly::ReadDescriptorTable(fixture().table.string());
        if (const char* dump = std::getenv("TESSALY_BENCH_TABLE_DUMP")) {
            std::ofstream out(dump, std::ios::binary);
            out.write(reinterpret_cast<const char*>(t.values.data()),
                      static_cast<std::streamsize>(t.values.size() * sizeof(double)));
        }
        return t;
    }();
    return table;
}

void BM_ReadTable(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        const tessaly::DescriptorTable table = tessaly::ReadDescriptorTable(f.table.string());
        benchmark::DoNotOptimize(table.values.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.bytes));
    state.counters["MB"] = static_cast<double>(f.bytes) / 1e6;
    state.counters["threads"] = tessaly::WorkerCount();
}
BENCHMARK(BM_ReadTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The correlation step: four round-robin datasets, pairwise-complete Pearson for every pair of
// descriptors, summarised into the minimum, mean and maximum matrices.
void BM_Correlate(benchmark::State& state) {
    const tessaly::DescriptorTable& table = parsedTable();
    const auto datasets =
        tessaly::SplitRows(table.rows, kDatasets, tessaly::SplitMethod::RoundRobin, 1);
    const auto screening =
        tessaly::ScreenDescriptors(tessaly::MeasureRanges(table, datasets), table.Columns());
    for (auto _ : state) {
        // The step works inside the table it is given; each run gets a fresh copy.
        state.PauseTiming();
        tessaly::DescriptorTable copy = table;
        state.ResumeTiming();
        const tessaly::CorrelationSummary summary =
            tessaly::CorrelateDatasets(copy, datasets, screening.kept);
        benchmark::DoNotOptimize(summary.mean.data());
    }
    state.counters["descriptors"] = static_cast<double>(screening.kept.size());
    state.counters["threads"] = tessaly::WorkerCount();
    state.SetLabel(tessaly::gram::GramKernels().instructionSet);
}
BENCHMARK(BM_Correlate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
