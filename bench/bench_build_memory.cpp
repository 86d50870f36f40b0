// Memory and time of tessaly-build on tables far longer than memory-friendly: generates a
// molecules x descriptors table into a temporary folder (written row by row, never held), builds
// a data folder from it and prints the time and the process's peak resident memory.
//
//   bench_build_memory MOLECULES DESCRIPTORS [--keep PATH]
//
// Limits: 2,000,000 x 50 under 300 MB, 200,000 x 1,000 under 1.5 GB. With --keep the table is
// left at PATH (for bench/compare_pandas.py) instead of being removed.
#include "builder/data_builder.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace tessaly;

namespace {

// Columns share latent factors; one column in ten misses 2% of its values.
void writeTable(const std::string& path, std::size_t molecules, std::size_t descriptors) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        throw std::runtime_error("cannot write " + path);
    std::mt19937_64 random(7);
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> unit;
    std::string line = "molecule\tSMILES";
    for (std::size_t c = 0; c < descriptors; ++c)
        line += "\tD" + std::to_string(c + 1);
    line += '\n';
    std::fputs(line.c_str(), out);
    char buffer[32];
    double factors[4];
    for (std::size_t r = 0; r < molecules; ++r) {
        line = "M" + std::to_string(r) + "\tC" + std::to_string(r % 97) + "O";
        for (double& f : factors)
            f = normal(random);
        for (std::size_t c = 0; c < descriptors; ++c) {
            line += '\t';
            if (c % 10 == 3 && unit(random) < 0.02)
                continue;
            const double v = factors[c % 4] * 0.7 + normal(random) * 0.7 + static_cast<double>(c);
            line.append(buffer,
                        std::to_chars(buffer, buffer + 32, v, std::chars_format::fixed, 4).ptr);
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out);
    }
    std::fclose(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_build_memory MOLECULES DESCRIPTORS [--keep PATH]\n");
        return 2;
    }
    const std::size_t molecules = std::stoul(argv[1]), descriptors = std::stoul(argv[2]);
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("tessaly_bench_memory_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string table = argc >= 5 && std::string(argv[3]) == "--keep"
                                  ? std::string(argv[4])
                                  : (dir / "table.tsv").string();
    if (!fs::exists(table))
        writeTable(table, molecules, descriptors);

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    tessaly::BuildOptions options;
    options.tables = {table};
    options.outDir = (dir / "data").string();
    const auto start = std::chrono::steady_clock::now();
    const tessaly::BuildResult result = tessaly::BuildDataFolder(options);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    std::printf("%zu x %zu: %zu descriptors kept, %.1f s, peak resident memory %.0f MB "
                "(%.0f MB before the build), table %.0f MB\n",
                result.molecules, descriptors, result.kept.size(), seconds,
                static_cast<double>(after.ru_maxrss) / 1024.0,
                static_cast<double>(before.ru_maxrss) / 1024.0,
                static_cast<double>(fs::file_size(table)) / 1e6);
    fs::remove_all(dir);
    return 0;
}
