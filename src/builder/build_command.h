#pragma once

// The command line of tessaly-build.

#include "builder/data_builder.h"
#include "builder/molecule_build.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace tessaly {

// The command line of tessaly-build (see BuildUsage()).
struct BuildCommand {
    BuildOptions options;
    bool help = false;
    bool version = false;
    bool quiet = false;
    std::string writeTable;         // with options.moleculeFile: where the computed table goes
    std::vector<std::string> merge; // partial results to merge into options.outDir
};

// Options may come in any order and also take the form --name=value. Throws CommandLineError for
// a bad command line.
BuildCommand ParseBuildArguments(const std::vector<std::string>& arguments);

std::string BuildUsage();

// Runs the program on its arguments (without the program name): messages go to err, the usage
// and version to out; terminal says err is a terminal, which then also shows the percentage
// done of the long steps. molecules computes the descriptors of --molecules; without it the
// option is refused as this build's lack. Returns the exit status: 0 done, 1 bad input or
// failed write, 2 bad command line.
int RunBuildCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    bool terminal = false, const MoleculeTableMaker& molecules = {});

} // namespace tessaly
