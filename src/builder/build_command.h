#pragma once

#include "builder/data_builder.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace tessaly {

// The command line of tessaly-build:
// TABLE --out DIR [--splits K] [--split roundrobin|random] [--seed N] [--bins B] [--names FILE]
struct BuildCommand {
    BuildOptions options;
    bool help = false;
};

// Options also take the form --name=value. Throws TessalyError for a bad command line.
BuildCommand ParseBuildArguments(const std::vector<std::string>& arguments);

std::string BuildUsage();

// Runs the program on its arguments (without the program name): progress and messages go to
// err, the usage to out. Returns the exit status: 0 done, 1 bad input, 2 bad command line.
int RunBuildCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err);

} // namespace tessaly
