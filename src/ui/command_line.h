#pragma once

// The viewer's command line: --help, --version, --print-data-folder and an optional data folder.

#include <QStringList>

#include <optional>
#include <string>

namespace tessaly {

struct ViewerCommandLine {
    // Set when the program ends at once: the help or the version shown, or a bad command line.
    std::optional<int> exitCode;
    // The DIR argument made absolute, ending with "/"; empty when not given.
    std::string dataFolder;
    bool printDataFolder = false;
};

// Reads the arguments (the program's name first) before any window exists, so --help and
// --version work without a display; prints the help, the version or what is wrong.
ViewerCommandLine ParseViewerCommandLine(const QStringList& arguments);

// The arguments of main as Qt strings.
QStringList ArgumentList(int argc, char* argv[]);

} // namespace tessaly
