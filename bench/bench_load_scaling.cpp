// Load time and peak memory against the number of descriptors: for each size a data folder
// with one matrix is generated, then loaded by fresh processes of this program, which report
// wall time, CPU time and peak resident memory; the median of the runs is printed with the
// cost per matrix value, which stays flat when the cost grows as the matrix size.
// Usage: bench_load_scaling [RUNS] [DESCRIPTORS...]   (default 5 runs of 735 2000 5000 10000)
#include "builder/data_folder_writer.h"
#include "builder/matrix_text.h"
#include "data/data_folder_loader.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace tessaly;

namespace {

// The word that turns this program into the loading child. main accepts it only with exactly one
// more argument, the folder, so any other command line runs the whole benchmark.
constexpr const char* kChildOption = "--load-once";

// Returns the folder with its trailing slash, because main appends the matrix file name to it
// directly.
std::string writeFolder(const std::string& root, int n) {
    const std::string dir = root + "/" + std::to_string(n) + "/";
    std::vector<tessaly::DescriptorEntry> entries;
    for (int d = 0; d < n; ++d)
        entries.push_back(
            {"D" + std::to_string(d), "Descriptor " + std::to_string(d), 0.5, 0.5, 0.5});
    const auto size = static_cast<std::size_t>(n);
    std::vector<double> values(size * size);
    // The remainder runs from 0 to 20000, so the values lie in [-1, 1] in steps of 0.0001. Row 0,
    // column 1 gives 13 / 1e4 - 1 = -0.9987.
    for (std::size_t i = 0; i < size; ++i)
        for (std::size_t j = 0; j < size; ++j)
            values[i * size + j] =
                i == j ? 1.0 : static_cast<double>((i * 7 + j * 13) % 20001) / 1e4 - 1.0;
    tessaly::WriteDataFolder(
        dir, {{kDescriptorListFile, tessaly::DescriptorListText(entries)},
              {MatrixFileName(MatrixKind::Mean), tessaly::FormatMatrixText(values, size)}});
    return dir;
}

struct Figures {
    double wallMs = 0, cpuMs = 0, peakMb = 0;
};

// Each load needs its own process because peak memory is a high-water mark that never falls within
// one process. The child prints its three figures and they are read here from the pipe. Figures
// that can't be read keep their 0.
Figures runChild(const std::string& self, const std::string& folder) {
    Figures f;
    const std::string command = self + " " + kChildOption + " " + folder;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe || std::fscanf(pipe, "%lf %lf %lf", &f.wallMs, &f.cpuMs, &f.peakMb) != 3)
        std::fprintf(stderr, "the loading process failed\n");
    // pclose waits for the child to exit, so one run is over before the next starts.
    if (pipe)
        ::pclose(pipe);
    return f;
}

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the two middle
// values: four runs give v[2]. The vector must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == kChildOption) {
        const auto start = std::chrono::steady_clock::now();
        const DataFolder data = ReadDataFolder(argv[2], MatrixKind::Mean);
        const double wall =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        // The usage covers the process from its start, so CPU time includes program start-up,
        // while the wall time covers ReadDataFolder alone.
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const double cpu =
            (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
             static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
        // The order wall, CPU, peak is the one runChild scans. Linux gives ru_maxrss in kilobytes,
        // hence the division by 1024.
        std::printf("%.2f %.2f %.1f\n", wall, cpu, static_cast<double>(usage.ru_maxrss) / 1024.0);
        return data.Count() > 0 ? 0 : 1;
    }
    // At least one run, since median indexes into the list; "0" or text that is no number also
    // gives 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {735, 2000, 5000, 10000};
    char self[4096];
    // readlink writes no terminator, so one byte of the buffer is held back for the one set below.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    self[length] = '\0';

    TempDir root;
    double loadavg[1] = {0};
    std::printf("%8s %10s %12s %12s %12s %14s\n", "n", "file MB", "wall ms", "CPU ms", "peak MB",
                "CPU ns/value");
    for (const int n : sizes) {
        const std::string folder = writeFolder(root.path().string(), n);
        runChild(self, folder); // brings the files into the page cache
        std::vector<double> wall, cpu, peak;
        for (int r = 0; r < runs; ++r) {
            const Figures f = runChild(self, folder);
            wall.push_back(f.wallMs);
            cpu.push_back(f.cpuMs);
            peak.push_back(f.peakMb);
        }
        // Converted before multiplying, because n * n as int would overflow from 46341 on.
        const double values = static_cast<double>(n) * n;
        const double fileMb = static_cast<double>(std::filesystem::file_size(
                                  folder + MatrixFileName(MatrixKind::Mean))) /
                              1e6;
        // Milliseconds times 1e6 are nanoseconds: 400 ms at n = 10000 is 4e8 ns over 1e8 values,
        // or 4 ns each.
        std::printf("%8d %10.1f %12.1f %12.1f %12.1f %14.2f\n", n, fileMb, median(wall),
                    median(cpu), median(peak), median(cpu) * 1e6 / values);
        std::filesystem::remove_all(folder);
    }
    ::getloadavg(loadavg, 1);
    std::printf("load average at the end: %.2f\n", loadavg[0]);
    return 0;
}
