// The texts of the program's About box.
#include "app/about_program.h"

#include "tessaly_version.h"

namespace tessaly {

std::string AboutProgramText(const std::string& qtVersion) {
    return std::string("Tessaly ") + kTessalyVersion +
           "\n\nExplores the correlations between molecular descriptors over several datasets "
           "and proposes a set of descriptors that stay apart.\n\nLicence: MIT\nQt " +
           qtVersion;
}

} // namespace tessaly
