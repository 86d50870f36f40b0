// The command line of tessaly-plot: its options, the picture each mode draws, the file.
#include "plots/plot_command.h"

#include "analysis/chosen_set_file.h"
#include "analysis/matrix_choice.h"
#include "analysis/plot_data.h"
#include "analysis/query.h"
#include "analysis/symbol_suggestions.h"
#include "data/data_folder_loader.h"
#include "data/errors.h"
#include "data/file_access.h"
#include "data/folder_layout.h"
#include "data/usage_text.h"
#include "plots/folder_pictures.h"
#include "plots/picture_file.h"
#include "tessaly_version.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <ostream>

namespace tessaly {

namespace {

constexpr const char* kUsage =
    R"(Usage: tessaly-plot --data DIR --pair SYMBOL SYMBOL --plot FILE [--size WxH]
       tessaly-plot --data DIR --descriptor-info SYMBOL --plot FILE [--size WxH]
       tessaly-plot --data DIR --heatmap SYMBOLS_FILE --plot FILE [--size WxH]
                    [--matrix worst|min|mean|max]

Draws a picture of a data folder without a display, the same drawing the viewer's windows
show, and writes it to FILE: a PNG image for a name ending in .png, an SVG drawing for .svg.

  --data DIR               data folder holding properties.txt (and, for --pair and
                           --descriptor-info, evidence.bin; for --heatmap the matrices)
  --pair A B               the sampled molecules' values of A and B, one colour per dataset;
                           the legend gives each dataset's r and molecules with values of
                           both, and the datasets where too few molecules support the pair
                           (the build's --min-shared) are marked
  --descriptor-info A      A's histogram per dataset (the bins of its entropy), with its
                           values, range and entropy there
  --heatmap FILE           the worst-case correlations of the descriptors in FILE, ordered so
                           that correlated ones sit together, with a caption (members, folder,
                           matrix); FILE holds one symbol per line, as the chosen-set window
                           saves a set ("#" lines and blank lines are skipped)
  --matrix KIND            for --heatmap: worst (default; the largest magnitude in the
                           minimum and maximum matrices, with its sign), min, mean or max
  --plot FILE              the picture to write (.png or .svg)
  --size WxH               its size in pixels, each 16 to 20000 (default 900x650 for --pair,
                           900 by 140 a dataset for --descriptor-info, up to 40 datasets
                           (the rest counted below them), 16 pixels a cell for
                           --heatmap, smaller cells where that would pass 4000 pixels)
  --version                the program's version
  --help                   this text

Numbers are drawn with "." as the decimal point.

Exit status:
  0  the picture is written
  1  the picture could not be written (the reason goes to standard error)
  2  the arguments, the data folder, a symbol or the evidence are wrong or missing (the
     reason goes to standard error, with the closest symbols for an unknown one)
)";

// A wrong command line, folder, symbol or evidence: exit status 2.
class PlotUsageError : public TessalyError {
public:
    using TessalyError::TessalyError;
};

// A picture that cannot be written: exit status 1.
class PlotWriteError : public TessalyError {
public:
    using TessalyError::TessalyError;
};

enum class PlotMode { Pair, Descriptor, Heatmap };

struct PlotCommand {
    bool help = false, version = false;
    PlotMode mode = PlotMode::Pair;
    std::string data, plot, size, matrix, heatmap, descriptor;
    std::vector<std::string> pair;
};

PlotCommand parse(const std::vector<std::string>& arguments) {
    PlotCommand command;
    CLI::App app{"tessaly-plot"};
    app.set_help_flag(); // the usage text is our own
    app.add_flag("-h,--help", command.help);
    app.add_flag("--version", command.version);
    app.add_option("--data", command.data);
    app.add_option("--plot", command.plot);
    app.add_option("--size", command.size);
    app.add_option("--matrix", command.matrix);
    app.add_option("--heatmap", command.heatmap);
    app.add_option("--descriptor-info", command.descriptor);
    app.add_option("--pair", command.pair)->expected(2)->allow_extra_args(false);
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        throw PlotUsageError(MissingValueText(e.what(), "--pair", "needs two symbols"));
    }
    if (command.help || command.version)
        return command;
    const int modes = int(app.count("--pair") > 0) + int(app.count("--descriptor-info") > 0) +
                      int(app.count("--heatmap") > 0);
    if (modes != 1)
        throw PlotUsageError("choose one of --pair, --descriptor-info and --heatmap");
    command.mode = app.count("--pair")              ? PlotMode::Pair
                   : app.count("--descriptor-info") ? PlotMode::Descriptor
                                                    : PlotMode::Heatmap;
    if (app.count("--matrix") && !app.count("--heatmap"))
        throw PlotUsageError("--matrix is used with --heatmap only");
    for (const char* required : {"--data", "--plot"})
        if (!app.count(required))
            throw PlotUsageError(std::string(required) + " is required");
    if (!PictureFormatOf(command.plot))
        throw PlotUsageError("--plot: \"" + command.plot + "\" must end in .png or .svg");
    return command;
}

int side(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// "--size 800x600"; nothing when not given.
std::optional<QSize> sizeOf(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    const std::size_t x = text.find_first_of("xX");
    const int width = x == std::string::npos ? 0 : side(std::string_view(text).substr(0, x));
    const int height = x == std::string::npos ? 0 : side(std::string_view(text).substr(x + 1));
    if (!IsPictureSize(QSize(width, height)))
        throw PlotUsageError("--size must be WIDTHxHEIGHT in pixels, each " +
                             std::to_string(kSmallestPictureSide) + " to " +
                             std::to_string(kLargestPictureSide) + ", not \"" + text + "\"");
    return QSize(width, height);
}

RedundancyMatrix matrixOf(const std::string& text) {
    if (const std::optional<MatrixChoice> choice =
            FindMatrixChoice(text.empty() ? std::string("worst") : text, true))
        return choice->redundancy;
    throw PlotUsageError(MatrixChoiceError(text, true));
}

DataFolder load(const PlotCommand& command, MatrixKind kind, MatrixSet matrices) {
    try {
        return ReadDataFolder(
            WithDelimiter(command.data.empty() ? std::string("./") : command.data), kind, matrices);
    } catch (const std::exception& e) {
        throw PlotUsageError(e.what());
    }
}

std::int32_t findSymbol(const DataFolder& data, const std::string& symbol) {
    if (const std::optional<std::int32_t> index = FindDescriptor(data, symbol))
        return *index;
    throw PlotUsageError(NoSuchSymbolText(data, symbol));
}

// The picture's own failures (no evidence, say) are the folder's: status 2.
FolderPicture pictureOf(const std::function<FolderPicture()>& make) {
    try {
        return make();
    } catch (const TessalyError& e) {
        throw PlotUsageError(e.what());
    }
}

void write(const PlotCommand& command, const FolderPicture& picture) {
    const QSize size = sizeOf(command.size).value_or(picture.size);
    try {
        WritePicture(command.plot, size, picture.draw, picture.title);
    } catch (const TessalyError& e) {
        throw PlotWriteError(e.what());
    }
}

void drawPair(const PlotCommand& command) {
    const DataFolder data = load(command, MatrixKind::Minimum, MatrixSet::None);
    const std::int32_t a = findSymbol(data, command.pair[0]);
    const std::int32_t b = findSymbol(data, command.pair[1]);
    if (a == b)
        throw PlotUsageError("--pair needs two different descriptors");
    write(command, pictureOf([&] { return PairPicture(data, a, b); }));
}

void drawDescriptor(const PlotCommand& command) {
    const DataFolder data = load(command, MatrixKind::Minimum, MatrixSet::None);
    const std::int32_t d = findSymbol(data, command.descriptor);
    write(command, pictureOf([&] { return DescriptorPicture(data, d); }));
}

void drawHeatmap(const PlotCommand& command) {
    const RedundancyMatrix matrix = matrixOf(command.matrix);
    sizeOf(command.size); // a wrong size is told before the matrices are read
    const MatrixKind kind = matrix == RedundancyMatrix::Mean      ? MatrixKind::Mean
                            : matrix == RedundancyMatrix::Maximum ? MatrixKind::Maximum
                                                                  : MatrixKind::Minimum;
    const DataFolder data =
        load(command, kind, matrix == RedundancyMatrix::Worst ? MatrixSet::All : MatrixSet::Chosen);
    FileText text;
    if (!Files().ReadText(command.heatmap, text, kLargestSetFile))
        throw PlotUsageError("Cannot read the symbols file " + command.heatmap);
    std::vector<std::int32_t> descriptors;
    try {
        descriptors = ReadChosenSet(data, text.View(), command.heatmap).Descriptors();
    } catch (const TessalyError& e) {
        throw PlotUsageError(e.what());
    }
    if (descriptors.empty())
        throw PlotUsageError("the symbols file " + command.heatmap + " names no descriptor");
    const std::string members = HeatmapMembers(descriptors.size(), FolderName(command.heatmap));
    write(command, pictureOf([&] {
              return HeatmapPictureOf(data, std::move(descriptors), members, matrix);
          }));
}

} // namespace

std::string PlotUsage() {
    return kUsage;
}

int RunPlotCommand(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err) {
    try {
        const PlotCommand command = parse(arguments);
        if (command.help) {
            out << PlotUsage();
            return 0;
        }
        if (command.version) {
            out << "tessaly-plot " << kTessalyVersion << '\n';
            return 0;
        }
        switch (command.mode) {
        case PlotMode::Pair:
            drawPair(command);
            break;
        case PlotMode::Descriptor:
            drawDescriptor(command);
            break;
        case PlotMode::Heatmap:
            drawHeatmap(command);
            break;
        }
        return 0;
    } catch (const PlotWriteError& e) {
        err << "tessaly-plot: " << e.what() << '\n';
        return 1;
    } catch (const TessalyError& e) {
        err << "tessaly-plot: " << e.what() << "\n";
        return 2;
    }
}

} // namespace tessaly
