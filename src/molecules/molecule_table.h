#pragma once

// Molecules in, descriptor table out: the maker behind tessaly-build --molecules.

#include "builder/molecule_build.h"
#include "builder/molecule_records.h"
#include "builder/progress.h"

#include <cstddef>
#include <string>

namespace tessaly {

// Reads moleculeFile in chunks of molecules, has RDKit read each molecule and compute its
// descriptors on every processor thread, and writes the table to tablePath in file order:
// "molecule" and the symbols, then the name (else where it stands) and the values, tab-
// separated, shortest exact decimals, a missing value empty; then the SD records' properties
// named, as the records give them (empty where a record has none). Molecules of more than maxAtoms
// heavy atoms, and lines and records too long to be molecules, are skipped unread. RDKit's own log
// lines are held back meanwhile; why a molecule was skipped is in the result. meter sees "computing
// descriptors"; a fragment table that cannot be read is a warning, and its counts are left out.
MoleculeTable WriteMoleculeTable(const std::string& moleculeFile, const std::string& tablePath,
                                 std::size_t maxAtoms = kDefaultMaxAtoms,
                                 const std::vector<std::string>& properties = {},
                                 const Progress& progress = {}, const Meter& meter = {});

} // namespace tessaly
