// Memory and time of "Export columns..." on a long table: generates a molecules x descriptors
// table (written row by row, never held), exports its identifier column and CHOSEN descriptor
// columns spread over the table as CSV, and prints the time and the process's peak resident
// memory, which stays that of the pieces read and written whatever the table's length.
//
//   bench_export_columns MOLECULES DESCRIPTORS CHOSEN [--keep PATH]
#include "analysis/source_columns.h"
#include "data/file_access.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace tessaly;

namespace {

// One string is reused for the rows and written out after each, so memory holds a single row
// however many molecules are asked for. The fixed seed gives the same values for the same sizes.
void writeTable(const std::string& path, std::size_t molecules, std::size_t descriptors) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        throw std::runtime_error("cannot write " + path);
    std::mt19937_64 random(7);
    std::normal_distribution<double> normal;
    std::string line = "molecule\tSMILES";
    for (std::size_t c = 0; c < descriptors; ++c)
        line += "\tD" + std::to_string(c + 1);
    line += '\n';
    std::fputs(line.c_str(), out);
    char buffer[32];
    for (std::size_t r = 0; r < molecules; ++r) {
        // Molecule names are unique, while the SMILES text repeats every 97 rows, from C0O to
        // C96O.
        line = "M" + std::to_string(r) + "\tC" + std::to_string(r % 97) + "O";
        for (std::size_t c = 0; c < descriptors; ++c) {
            line += '\t';
            // Adding the column number centres each column on its own value: D1 lies around 0 and
            // D101 around 100.
            const double v = normal(random) + static_cast<double>(c);
            line.append(buffer,
                        std::to_chars(buffer, buffer + 32, v, std::chars_format::fixed, 4).ptr);
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out);
    }
    std::fclose(out);
}

// The system reports the highest resident size so far, in kilobytes on Linux, and it never falls.
// Two readings therefore show how far a step raised the peak, not what the step used by itself.
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_export_columns MOLECULES DESCRIPTORS CHOSEN "
                             "[--keep PATH]\n");
        return 2;
    }
    const std::size_t molecules = std::stoul(argv[1]), descriptors = std::stoul(argv[2]),
                      chosen = std::stoul(argv[3]);
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("tessaly_bench_export_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string table = argc >= 6 && std::string(argv[4]) == "--keep"
                                  ? std::string(argv[5])
                                  : (dir / "table.tsv").string();
    // A table already at the --keep path is used as it is, so its columns must cover the
    // descriptors asked for.
    if (!fs::exists(table))
        writeTable(table, molecules, descriptors);

    SourceTables sources;
    sources.tables = {{table, ""}};
    sources.identifiers = {"SMILES"};
    std::vector<std::string> symbols;
    // Multiplying before dividing spreads the picks evenly: 4 of 1,000 gives D1, D251, D501 and
    // D751. Distinct symbols need CHOSEN no larger than DESCRIPTORS, since 4 of 2 gives D1, D1,
    // D2, D2.
    for (std::size_t i = 0; i < chosen; ++i)
        symbols.push_back("D" + std::to_string(1 + i * descriptors / chosen));
    // Read after the table is in place, so a peak reached while generating it is already included.
    const double before = peakMegabytes();
    const std::string exported = (dir / "columns.csv").string();
    const auto out = Files().CreateReplacing(exported);
    const auto start = std::chrono::steady_clock::now();
    // The callback returns nothing, so a failed write is passed on as an exception.
    const std::size_t rows = ExportColumns(sources, symbols, ',', [&out](std::string_view piece) {
        if (!out->Write(piece))
            throw std::runtime_error("cannot write the export");
    });
    // Finishing counts towards the measured time and comes before the export's size is read.
    out->Finish();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu rows x %zu of %zu descriptors: %.1f s, peak resident memory %.0f MB "
                "(%.0f MB before the export), table %.0f MB, export %.0f MB\n",
                rows, chosen, descriptors, seconds, peakMegabytes(), before,
                static_cast<double>(fs::file_size(table)) / 1e6,
                static_cast<double>(fs::file_size(exported)) / 1e6);
    // Both file sizes have been read by now; a --keep table outside this folder stays.
    fs::remove_all(dir);
    return 0;
}
