#pragma once

// The command line of tessaly-plot: the pictures of a data folder written without a display.

#include <iosfwd>
#include <string>
#include <vector>

namespace tessaly {

// Runs the program on its arguments (without the program name); needs a QGuiApplication. Usage
// and version go to out, messages to err. Returns the exit status: 0 done, 1 the picture could
// not be written, 2 wrong arguments, data folder, symbol or evidence.
int RunPlotCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace tessaly
