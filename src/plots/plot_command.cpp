// The command line of tessaly-plot: the picture its options ask for, drawn and written.
#include "plots/plot_command.h"

#include "analysis/chosen_set_file.h"
#include "analysis/matrix_choice.h"
#include "analysis/plot_data.h"
#include "analysis/query.h"
#include "analysis/symbol_suggestions.h"
#include "data/command_line.h"
#include "data/data_folder_loader.h"
#include "data/errors.h"
#include "data/file_access.h"
#include "data/folder_layout.h"
#include "plots/folder_pictures.h"
#include "plots/picture_file.h"
#include "plots/plot_options.h"
#include "tessaly_version.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>
#include <ostream>

namespace tessaly {

namespace {

// Takes one run from arguments to exit status. parse checks the options and fills a PlotCommand,
// whose mode makes RunPlotCommand call drawPair, drawDescriptor or drawHeatmap. Each of these
// loads the data folder, resolves its descriptors, makes a FolderPicture and hands it to write.
// Failures travel as exceptions whose class decides the status, so load, pictureOf and write
// rethrow what they catch as PlotDataError (2) or PlotWriteError (1).
constexpr const char* kProgram = "tessaly-plot";

// A wrong data folder, symbol or evidence: exit status 2, as a wrong command line.
class PlotDataError : public TessalyError {
public:
    using TessalyError::TessalyError;
};

// A picture that cannot be written: exit status 1.
class PlotWriteError : public TessalyError {
public:
    using TessalyError::TessalyError;
};

// The options still as text; sizeOf and matrixOf interpret theirs later. With help or version set,
// parse leaves the remaining fields at their defaults.
struct PlotCommand {
    bool help = false, version = false;
    PlotMode mode = PlotMode::Pair;
    std::string data, plot, size, matrix, heatmap, descriptor;
    std::vector<std::string> pair;
};

const char* modeOption(PlotMode mode) {
    switch (mode) {
    case PlotMode::Pair:
        return "--pair";
    case PlotMode::Descriptor:
        return "--descriptor-info";
    case PlotMode::Heatmap:
        break;
    }
    return "--heatmap";
}

// The picture asked for, and every option given read by it.
PlotMode modeOf(const GivenOptions& given) {
    // Counting catches both mistakes at once: no picture asked for, and more than one.
    const int modes = int(given.Has("--pair")) + int(given.Has("--descriptor-info")) +
                      int(given.Has("--heatmap"));
    if (modes != 1)
        throw CommandLineError(ChooseOneText({"--pair", "--descriptor-info", "--heatmap"}));
    const PlotMode mode = given.Has("--pair")              ? PlotMode::Pair
                          : given.Has("--descriptor-info") ? PlotMode::Descriptor
                                                           : PlotMode::Heatmap;
    // An option with an empty modes list goes with every picture. For a misplaced one, the message
    // names the first mode it belongs to.
    for (const PlotOption& option : PlotOptions())
        if (given.Has(option.spec.name) && !option.modes.empty() &&
            std::find(option.modes.begin(), option.modes.end(), mode) == option.modes.end())
            throw CommandLineError(option.spec.name + " is used with " +
                                   modeOption(option.modes.front()) + " only");
    return mode;
}

PlotCommand parse(const std::vector<std::string>& arguments) {
    const GivenOptions given = ReadCommandLine(PlotOptionSpecs(), arguments, false);
    PlotCommand command;
    command.help = given.Has("--help");
    command.version = given.Has("--version");
    // Leaving before the checks lets --help and --version work without a picture, --data or
    // --plot.
    if (command.help || command.version)
        return command;
    command.mode = modeOf(given);
    for (const char* required : {"--data", "--plot"})
        if (!given.Has(required))
            throw CommandLineError(RequiredText(required));
    command.data = given.Value("--data");
    command.plot = given.Value("--plot");
    command.size = given.Value("--size");
    command.matrix = given.Value("--matrix");
    command.heatmap = given.Value("--heatmap");
    command.descriptor = given.Value("--descriptor-info");
    command.pair = given.Values("--pair");
    // WritePicture checks the extension too, but by then the folder has been read; here a wrong
    // name is told at once.
    if (!PictureFormatOf(command.plot))
        throw CommandLineError("--plot: \"" + command.plot + "\" must end in .png or .svg");
    return command;
}

// The whole text must be a number: "800px" stops early and "99999999999" overflows, and both give
// 0. That lies under kSmallestPictureSide, so sizeOf refuses it, as it does a negative number.
int side(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// "--size 800x600"; nothing when not given.
std::optional<QSize> sizeOf(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    // "800x600" splits at index 3 into 800 and 600. Without an x both sides are 0, and in
    // "800x600x2" the second part, "600x2", is no number, so both are refused.
    const std::size_t x = text.find_first_of("xX");
    const int width = x == std::string::npos ? 0 : side(std::string_view(text).substr(0, x));
    const int height = x == std::string::npos ? 0 : side(std::string_view(text).substr(x + 1));
    if (!IsPictureSize(QSize(width, height)))
        throw CommandLineError("--size must be WIDTHxHEIGHT in pixels, each " +
                               std::to_string(kSmallestPictureSide) + " to " +
                               std::to_string(kLargestPictureSide) + ", not \"" + text + "\"");
    return QSize(width, height);
}

// No --matrix means "worst".
RedundancyMatrix matrixOf(const std::string& text) {
    if (const std::optional<MatrixChoice> choice =
            FindMatrixChoice(text.empty() ? std::string("worst") : text, true))
        return choice->redundancy;
    throw CommandLineError(MatrixChoiceError(text, true));
}

DataFolder load(const PlotCommand& command, MatrixKind kind, MatrixSet matrices) {
    try {
        // An empty --data means the current folder. The handler takes every std::exception, not
        // just TessalyError, because RunPlotCommand has no handler for others and they would
        // escape it.
        return ReadDataFolder(
            WithDelimiter(command.data.empty() ? std::string("./") : command.data), kind, matrices);
    } catch (const std::exception& e) {
        throw PlotDataError(e.what());
    }
}

std::int32_t findSymbol(const DataFolder& data, const std::string& symbol) {
    if (const std::optional<std::int32_t> index = FindDescriptor(data, symbol))
        return *index;
    throw PlotDataError(NoSuchSymbolText(data, symbol));
}

// The picture's own failures (no evidence, say) are the folder's: status 2.
FolderPicture pictureOf(const std::function<FolderPicture()>& make) {
    try {
        return make();
    } catch (const TessalyError& e) {
        throw PlotDataError(e.what());
    }
}

void write(const PlotCommand& command, const FolderPicture& picture) {
    // The size is worked out before the try, so a wrong --size stays a CommandLineError and isn't
    // reported as a failed write. Without --size the picture's own size is used.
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
    // Comparing indexes rather than texts refuses any two symbols that lead to the same
    // descriptor, which can be known only once the folder is read.
    if (a == b)
        throw CommandLineError("--pair needs two different descriptors");
    // data is a local that lives until write has returned, so it is still there while the
    // picture's draw function runs.
    write(command, pictureOf([&] { return PairPicture(data, a, b); }));
}

void drawDescriptor(const PlotCommand& command) {
    const DataFolder data = load(command, MatrixKind::Minimum, MatrixSet::None);
    const std::int32_t d = findSymbol(data, command.descriptor);
    write(command, pictureOf([&] { return DescriptorPicture(data, d); }));
}

void drawHeatmap(const PlotCommand& command) {
    // Checked before loading, so a wrong matrix name is told without waiting for the folder.
    const RedundancyMatrix matrix = matrixOf(command.matrix);
    sizeOf(command.size); // a wrong size is told before the matrices are read
    // Worst shares MatrixKind::Minimum with the minimum matrix; what sets it apart is the request
    // for MatrixSet::All below.
    const MatrixKind kind = matrix == RedundancyMatrix::Mean      ? MatrixKind::Mean
                            : matrix == RedundancyMatrix::Maximum ? MatrixKind::Maximum
                                                                  : MatrixKind::Minimum;
    const DataFolder data =
        load(command, kind, matrix == RedundancyMatrix::Worst ? MatrixSet::All : MatrixSet::Chosen);
    FileText text;
    if (!Files().ReadText(command.heatmap, text, kLargestSetFile))
        throw PlotDataError("Cannot read the symbols file " + command.heatmap);
    std::vector<std::int32_t> descriptors;
    try {
        descriptors = ReadChosenSet(data, text.View(), command.heatmap).Descriptors();
    } catch (const TessalyError& e) {
        throw PlotDataError(e.what());
    }
    // An empty set is refused here, before a caption or a picture is made from it.
    if (descriptors.empty())
        throw PlotDataError("the symbols file " + command.heatmap + " names no descriptor");
    // This must come before the next statement, which moves descriptors away and leaves its size
    // unreliable. The move inside the lambda is fine as long as pictureOf calls make once.
    const std::string members = HeatmapMembers(descriptors.size(), FolderName(command.heatmap));
    write(command, pictureOf([&] {
              return HeatmapPictureOf(data, std::move(descriptors), members, matrix);
          }));
}

} // namespace

int RunPlotCommand(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err) {
    try {
        const PlotCommand command = parse(arguments);
        if (command.help) {
            out << PlotUsage();
            return 0;
        }
        if (command.version) {
            out << kProgram << " " << kTessalyVersion << '\n';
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
    } catch (const CommandLineError& e) {
        err << CommandLineErrorText(kProgram, e.what());
        return kCommandLineStatus;
    } catch (const PlotWriteError& e) {
        // This handler must stay ahead of the one for TessalyError, the base class of
        // PlotWriteError: handlers are tried in order, and a failed write would otherwise end with
        // 2.
        err << kProgram << ": " << e.what() << '\n';
        return 1;
    } catch (const TessalyError& e) {
        err << kProgram << ": " << e.what() << '\n';
        // PlotDataError ends here, as does any other TessalyError that was not rethrown as a more
        // specific class.
        return 2;
    }
}

} // namespace tessaly
