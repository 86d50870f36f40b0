// Loading a whole data folder with all three matrices beside the chosen one alone, at 735 and
// 5,000 descriptors: time, and the peak memory of a fresh process that does nothing else; and
// the window's load of the bundled folder.
#include "data/data_folder_loader.h"
#include "support/temp_dir.h"
#include "synthetic_folder.h"
#include "synthetic_matrix.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace tessaly;

namespace {

constexpr const char* kPeakOption = "--peak-rss";

// The generated folders live in one temporary folder for the whole run.
class Folders {
public:
    const std::string& folder(int n) {
        auto found = folders_.find(n);
        if (found != folders_.end())
            return found->second;
        const std::string dir = (root_.path() / std::to_string(n)).string() + "/";
        WriteSyntheticFolder(SyntheticThreeMatrices(n), dir);
        return folders_[n] = dir;
    }

private:
    TempDir root_;
    std::map<int, std::string> folders_;
};

Folders& folders() {
    static Folders instance;
    return instance;
}

MatrixSet setOf(std::int64_t arg) {
    return arg == 0 ? MatrixSet::Chosen : MatrixSet::All;
}

// The peak resident memory in MB of a fresh run of this program that loads folder (or, for
// "none", only starts), as it reports it.
double peakMegabytes(const std::string& folder, const char* set) {
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return -1.0;
    self[length] = '\0';
    const std::string command = std::string(self) + " " + kPeakOption + " " + folder + " " + set;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1.0;
    double megabytes = -1.0;
    if (std::fscanf(pipe, "%lf", &megabytes) != 1)
        megabytes = -1.0;
    ::pclose(pipe);
    return megabytes;
}

// range(0) descriptors; range(1) 0 for the chosen matrix alone, 1 for all three.
void BM_LoadDataFolder(benchmark::State& state) {
    const std::string& folder = folders().folder(static_cast<int>(state.range(0)));
    const MatrixSet set = setOf(state.range(1));
    for (auto _ : state) {
        const DataFolder data = ReadDataFolder(folder, MatrixKind::Mean, set);
        benchmark::DoNotOptimize(data.descriptors.data());
    }
    const char* setName = set == MatrixSet::All ? "all" : "chosen";
    state.counters["peak_MB"] = peakMegabytes(folder, setName);
    state.counters["start_MB"] = peakMegabytes(folder, "none");
}
BENCHMARK(BM_LoadDataFolder)
    ->Args({735, 0})
    ->Args({735, 1})
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Unit(benchmark::kMillisecond);

// The bundled data folder read as the window's load reads it, with progress reported: the
// chosen matrix alone (range(0) 0), or then the two others (1).
void BM_WindowLoadBundled(benchmark::State& state) {
    struct WithProgress : LoadObserver {
        bool WantsRows() const override { return true; }
        bool RowsRead(std::int32_t) override { return true; }
    } observer;
    const MatrixSet set = state.range(0) == 0 ? MatrixSet::Chosen : MatrixSet::ChosenAndPresent;
    for (auto _ : state) {
        const std::optional<DataFolder> data =
            ReadDataFolder(TESSALY_SAMPLE_DATA, MatrixKind::Minimum, observer, set);
        benchmark::DoNotOptimize(data->descriptors.data());
    }
}
BENCHMARK(BM_WindowLoadBundled)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == kPeakOption) {
        const std::string set = argv[3];
        if (set != "none") {
            const DataFolder data = ReadDataFolder(
                argv[2], MatrixKind::Mean, set == "all" ? MatrixSet::All : MatrixSet::Chosen);
            benchmark::DoNotOptimize(data.descriptors.data());
        }
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("%.1f\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
