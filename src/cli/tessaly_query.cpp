// tessaly-query: the three result lists of the correlation window, for scripts.
#include "analysis/query.h"
#include "data/dataset_loader.h"
#include "data/errors.h"
#include "data/numbers.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <string>

namespace {

constexpr const char* kUsage =
    R"(Usage: tessaly-query --data DIR --matrix min|mean|max --descriptor SYMBOL
                     [--pos T] [--nocorr T] [--neg T] [--entropy T] [--format lines|tsv]

Prints the descriptors positively correlated with SYMBOL (correlation >= --pos), those not
correlated with it (|correlation| <= --nocorr) and those negatively correlated with it
(correlation <= --neg), counting only descriptors whose entropy for the chosen matrix is at
least --entropy: the same lists, in the same order, as the correlation window shows.

  --data DIR         data folder holding properties.txt and corrmat_min/mean/max.txt
  --matrix KIND      min, mean or max: the correlation matrix to read
  --descriptor SYM   the descriptor's symbol; the first one wins if it occurs twice
  --pos T            positive threshold (default 0.90)
  --nocorr T         no-correlation threshold (default 0.10)
  --neg T            negative threshold (default -0.90)
  --entropy T        minimum entropy (default 0.0)
  --format lines     (default) "[positive]", its lines, "[uncorrelated]", its lines,
                     "[negative]", its lines; each line "%7.3f  -  SYMBOL" as in the window
  --format tsv       a header "kind rank symbol correlation entropy name" and one row per
                     listed descriptor, tab-separated, numbers with 4 decimals
  --help             this text

Thresholds are numbers with "." as the decimal point.

Exit status:
  0  success
  1  the output could not be written (a full disk, a closed pipe); the reason goes to
     standard error
  2  the arguments, the data folder or the descriptor are wrong (the reason goes to standard
     error)
)";

// Writes text to standard output; a failure is reported and ends the program with status 1.
int writeOut(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return 0;
    std::fprintf(stderr, "Unable to write to standard output: %s\n", std::strerror(errno));
    return 1;
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(2);
}

float threshold(const std::string& option, const std::string& text) {
    try {
        return ReadSingle(text);
    } catch (const TessalyError& e) {
        fail(option + ": " + e.what());
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // A closed pipe is a write failure to report, not a silent end by signal.
    std::signal(SIGPIPE, SIG_IGN);
    // Scripts read "." whatever the user's locale.
    SetDecimalSeparator('.');

    std::map<std::string, std::string> options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return writeOut(kUsage);
        }
        if (arg.rfind("--", 0) != 0)
            fail("unexpected argument \"" + arg + "\" (see --help)");
        std::string value;
        if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            fail(arg + " needs a value (see --help)");
        }
        static const char* const known[] = {"--data",   "--matrix", "--descriptor", "--pos",
                                            "--nocorr", "--neg",    "--entropy",    "--format"};
        bool isKnown = false;
        for (const char* k : known)
            isKnown = isKnown || arg == k;
        if (!isKnown)
            fail("unknown option " + arg + " (see --help)");
        options[arg] = value;
    }
    for (const char* required : {"--data", "--matrix", "--descriptor"})
        if (!options.count(required))
            fail(std::string(required) + " is required (see --help)");

    MatrixKind kind = MatrixKind::Minimum;
    const std::string& matrix = options["--matrix"];
    if (matrix == "min")
        kind = MatrixKind::Minimum;
    else if (matrix == "mean")
        kind = MatrixKind::Mean;
    else if (matrix == "max")
        kind = MatrixKind::Maximum;
    else
        fail("--matrix must be min, mean or max, not \"" + matrix + "\"");

    QueryFormat format = QueryFormat::Lines;
    if (options.count("--format")) {
        if (options["--format"] == "tsv")
            format = QueryFormat::Tsv;
        else if (options["--format"] != "lines")
            fail("--format must be lines or tsv, not \"" + options["--format"] + "\"");
    }

    Thresholds thresholds = DefaultThresholds();
    if (options.count("--pos"))
        thresholds.positive = threshold("--pos", options["--pos"]);
    if (options.count("--nocorr"))
        thresholds.uncorrelated = threshold("--nocorr", options["--nocorr"]);
    if (options.count("--neg"))
        thresholds.negative = threshold("--neg", options["--neg"]);
    if (options.count("--entropy"))
        thresholds.entropy = threshold("--entropy", options["--entropy"]);

    std::string folder = options["--data"];
    if (folder.empty())
        folder = "./";
    if (folder.back() != '/')
        folder += '/';

    Dataset data;
    try {
        data = ReadDataFolder(folder, kind);
    } catch (const std::exception& e) {
        fail(e.what());
    }

    const std::optional<std::int32_t> index = FindDescriptor(data, options["--descriptor"]);
    if (!index)
        fail("no descriptor with the symbol \"" + options["--descriptor"] + "\" in " + folder +
             "properties.txt");

    return writeOut(RunQuery(data, *index, thresholds, format));
}
