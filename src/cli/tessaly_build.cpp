// tessaly-build: builds a data folder from a descriptor table, or from molecules with RDKit.
#include "builder/build_command.h"
#include "builder/temporary_files.h"
#ifdef TESSALY_RDKIT
#include "molecules/molecule_table.h"
#endif

#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tessaly;

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // A build stopped by a signal leaves no temporary descriptor table behind.
    tessaly::RemoveTemporariesOnSignals();
#ifdef TESSALY_RDKIT
    const tessaly::MoleculeTableMaker molecules = tessaly::WriteMoleculeTable;
#else
    const tessaly::MoleculeTableMaker molecules;
#endif
    return tessaly::RunBuildCommand(arguments, std::cout, std::cerr, isatty(STDERR_FILENO) == 1,
                                    molecules);
}
