// tessaly-build: builds a data folder from a descriptor table.
#include "builder/build_command.h"
#include "tessaly_version.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (std::find(arguments.begin(), arguments.end(), "--version") != arguments.end()) {
        std::cout << "tessaly-build " << kTessalyVersion << "\n";
        return 0;
    }
    return tessaly::RunBuildCommand(arguments, std::cout, std::cerr);
}
