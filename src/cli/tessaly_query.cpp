// tessaly-query: the three result lists of the correlation window, a proposed set of
// non-redundant descriptors and the figures of one pair, for scripts.
#include "analysis/pair_statistics.h"
#include "analysis/proposal.h"
#include "analysis/proposal_output.h"
#include "analysis/query.h"
#include "analysis/symbol_suggestions.h"
#include "app/settings_location.h"
#include "data/data_folder_loader.h"
#include "data/errors.h"
#include "data/numbers.h"
#include "data/text_fields.h"
#include "tessaly_version.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace tessaly;

namespace {

constexpr const char* kUsage =
    R"(Usage: tessaly-query --data DIR --matrix min|mean|max --descriptor SYMBOL
                     [--pos T] [--nocorr T] [--neg T] [--entropy T] [--format lines|tsv]
       tessaly-query --data DIR --propose --max-r R [--min-entropy E]
                     [--matrix worst|min|mean|max] [--keep SYM,SYM,...] [--format lines|tsv]
       tessaly-query --data DIR --pair SYMBOL SYMBOL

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
  --version          the version
  --help             this text
  --version          the program's version

--propose proposes a set of descriptors that stay apart. The pinned descriptors are kept
first, in the order given. The others are candidates when their entropy is at least
--min-entropy, and are taken by entropy, highest first (equal entropies in list order); a
candidate is kept when its redundancy with every descriptor kept so far is below --max-r,
otherwise it is dropped because of the kept descriptor most redundant with it.

  --max-r R          the redundancy a kept descriptor stays below
  --min-entropy E    the entropy a candidate needs (default 0.0)
  --matrix worst     (default) redundancy is the largest |correlation| of the pair in the
                     minimum and maximum matrices, both directions; the entropy is the
                     smallest of the descriptor's three
  --matrix KIND      min, mean or max: the larger |correlation| of the pair in that matrix,
                     both directions, and that matrix's entropy
  --keep SYM,...     descriptors to keep whatever their entropy or correlation; two pinned
                     descriptors not below --max-r are reported on standard error
  --format tsv       a header "status symbol entropy partner redundancy" and one row per
                     descriptor: pinned, then candidates as taken, then the low-entropy ones;
                     status pinned, kept, dropped or low-entropy; partner and redundancy
                     only for dropped rows; numbers with 4 decimals
  --format lines     (default) the kept symbols, pinned ones included, one per line

--pair prints, tab-separated with 4 decimals: "pair" and the two symbols; "min", "mean" and
"max" with the correlation of A with B, then of B with A; "worst", the largest of their
magnitudes in the minimum and maximum matrices; "spread", max minus min for A with B; and
"entropy SYMBOL" with each descriptor's min, mean and max entropies.

Numbers are read with "." as the decimal point.

Exit status:
  0  success
  1  the output could not be written (a full disk, a closed pipe); the reason goes to
     standard error
  2  the arguments, the data folder or a symbol are wrong (the reason goes to standard
     error, with the closest symbols for an unknown one in --keep or --pair)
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

// Which question the command asks: --descriptor (the default), --propose or --pair.
enum class Mode { Descriptor, Propose, Pair };

const char* modeOption(Mode mode) {
    switch (mode) {
    case Mode::Descriptor:
        return "--descriptor";
    case Mode::Propose:
        return "--propose";
    case Mode::Pair:
        break;
    }
    return "--pair";
}

// The options each mode reads besides --data.
bool usedBy(Mode mode, const std::string& option) {
    static const std::map<std::string, std::vector<Mode>> users = {
        {"--matrix", {Mode::Descriptor, Mode::Propose}},
        {"--format", {Mode::Descriptor, Mode::Propose}},
        {"--descriptor", {Mode::Descriptor}},
        {"--pos", {Mode::Descriptor}},
        {"--nocorr", {Mode::Descriptor}},
        {"--neg", {Mode::Descriptor}},
        {"--entropy", {Mode::Descriptor}},
        {"--max-r", {Mode::Propose}},
        {"--min-entropy", {Mode::Propose}},
        {"--keep", {Mode::Propose}},
    };
    const auto found = users.find(option);
    if (found == users.end())
        return true;
    for (Mode m : found->second)
        if (m == mode)
            return true;
    return false;
}

// Whether --format asks for tsv rather than lines, the default.
bool wantsTsv(std::map<std::string, std::string>& options) {
    if (!options.count("--format") || options["--format"] == "lines")
        return false;
    if (options["--format"] != "tsv")
        fail("--format must be lines or tsv, not \"" + options["--format"] + "\"");
    return true;
}

DataFolder load(const std::string& folder, MatrixKind kind, MatrixSet matrices) {
    try {
        return ReadDataFolder(folder, kind, matrices);
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

// The descriptor with symbol, or exit 2 with the closest symbols.
std::int32_t findSymbol(const DataFolder& data, const std::string& symbol) {
    if (const std::optional<std::int32_t> index = FindDescriptor(data, symbol))
        return *index;
    fail("no descriptor with the symbol \"" + symbol + "\" in " + data.folder + "properties.txt" +
         DidYouMean(data, symbol));
}

int propose(const std::string& folder, std::map<std::string, std::string>& options) {
    ProposalSettings settings;
    settings.maxRedundancy = threshold("--max-r", options["--max-r"]);
    if (options.count("--min-entropy"))
        settings.minEntropy = threshold("--min-entropy", options["--min-entropy"]);
    const std::string matrix = options.count("--matrix") ? options["--matrix"] : "worst";
    const std::map<std::string, std::pair<RedundancyMatrix, MatrixKind>> matrices = {
        {"worst", {RedundancyMatrix::Worst, MatrixKind::Minimum}},
        {"min", {RedundancyMatrix::Minimum, MatrixKind::Minimum}},
        {"mean", {RedundancyMatrix::Mean, MatrixKind::Mean}},
        {"max", {RedundancyMatrix::Maximum, MatrixKind::Maximum}},
    };
    const auto chosen = matrices.find(matrix);
    if (chosen == matrices.end())
        fail("--matrix must be worst, min, mean or max, not \"" + matrix + "\"");
    settings.matrix = chosen->second.first;

    const ProposalFormat format = wantsTsv(options) ? ProposalFormat::Tsv : ProposalFormat::Lines;

    const DataFolder data =
        load(folder, chosen->second.second,
             settings.matrix == RedundancyMatrix::Worst ? MatrixSet::All : MatrixSet::Chosen);
    for (const std::string& symbol : Split(options["--keep"], ",")) {
        if (symbol.empty())
            fail("--keep: an empty symbol in \"" + options["--keep"] + "\"");
        settings.pinned.push_back(findSymbol(data, symbol));
    }

    const Proposal proposal = Propose(data, settings);
    const std::string warnings = ConflictWarnings(data, proposal, settings.maxRedundancy);
    std::fputs(warnings.c_str(), stderr);
    return writeOut(ProposalText(data, proposal, format));
}

} // namespace

int main(int argc, char* argv[]) {
    // A closed pipe is a write failure to report, not a silent end by signal.
    std::signal(SIGPIPE, SIG_IGN);
    // Scripts read "." whatever the user's locale.
    SetDecimalSeparator('.');

    std::map<std::string, std::string> options;
    bool proposing = false;
    std::vector<std::string> pair;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return writeOut(kUsage);
        }
        if (arg == "--version") {
            std::printf("tessaly-query %s\n", kTessalyVersion);
            return 0;
        }
        if (arg == "--propose") {
            proposing = true;
            continue;
        }
        if (arg == "--pair") {
            if (i + 2 >= argc)
                fail("--pair needs two symbols (see --help)");
            pair = {argv[i + 1], argv[i + 2]};
            i += 2;
            continue;
        }
        if (arg.starts_with("--propose=") || arg.starts_with("--pair="))
            fail(arg.substr(0, arg.find('=')) + " takes no \"=\" (see --help)");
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
        static const char* const known[] = {"--data",   "--matrix",      "--descriptor", "--pos",
                                            "--nocorr", "--neg",         "--entropy",    "--format",
                                            "--max-r",  "--min-entropy", "--keep"};
        bool isKnown = false;
        for (const char* k : known)
            isKnown = isKnown || arg == k;
        if (!isKnown)
            fail("unknown option " + arg + " (see --help)");
        options[arg] = value;
    }

    if (static_cast<int>(proposing) + static_cast<int>(!pair.empty()) +
            static_cast<int>(options.count("--descriptor")) >
        1)
        fail("choose one of --descriptor, --propose and --pair (see --help)");
    const Mode mode = proposing ? Mode::Propose : !pair.empty() ? Mode::Pair : Mode::Descriptor;
    for (const auto& [option, value] : options)
        if (!usedBy(mode, option))
            fail(option +
                 (usedBy(Mode::Propose, option) && mode == Mode::Descriptor
                      ? " needs --propose"
                      : std::string(" is not used with ") + modeOption(mode)) +
                 " (see --help)");

    std::vector<const char*> required = {"--data"};
    if (mode == Mode::Descriptor)
        required.insert(required.end(), {"--matrix", "--descriptor"});
    if (mode == Mode::Propose)
        required.push_back("--max-r");
    for (const char* option : required)
        if (!options.count(option))
            fail(std::string(option) + " is required (see --help)");

    const std::string folder =
        WithDelimiter(options["--data"].empty() ? std::string("./") : options["--data"]);

    if (mode == Mode::Propose)
        return propose(folder, options);
    if (mode == Mode::Pair) {
        const DataFolder data = load(folder, MatrixKind::Minimum, MatrixSet::All);
        const std::int32_t a = findSymbol(data, pair[0]);
        return writeOut(PairReport(data, a, findSymbol(data, pair[1])));
    }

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

    const QueryFormat format = wantsTsv(options) ? QueryFormat::Tsv : QueryFormat::Lines;

    Thresholds thresholds = DefaultThresholds();
    if (options.count("--pos"))
        thresholds.positive = threshold("--pos", options["--pos"]);
    if (options.count("--nocorr"))
        thresholds.uncorrelated = threshold("--nocorr", options["--nocorr"]);
    if (options.count("--neg"))
        thresholds.negative = threshold("--neg", options["--neg"]);
    if (options.count("--entropy"))
        thresholds.entropy = threshold("--entropy", options["--entropy"]);

    const DataFolder data = load(folder, kind, MatrixSet::Chosen);
    const std::optional<std::int32_t> index = FindDescriptor(data, options["--descriptor"]);
    if (!index)
        fail("no descriptor with the symbol \"" + options["--descriptor"] + "\" in " + folder +
             "properties.txt");

    return writeOut(RunQuery(data, *index, thresholds, format));
}
