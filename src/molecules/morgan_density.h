#pragma once

// FpDensityMorgan1 to 3 of RDKit's Python list: the distinct identifiers of the Morgan count
// fingerprint of radius 1, 2 and 3 (RDKit's defaults: bond types, no chirality) per heavy atom.

#include <array>

namespace RDKit {
class ROMol;
}

namespace tessaly {

// One fingerprint of radius 3: the fingerprint of radius r holds the identifiers of its first r
// iterations, so each identifier counts for the radii from the smallest at which an atom set it.
// 0 for a molecule without heavy atoms. May throw.
std::array<double, 3> MorganDensities(const RDKit::ROMol& molecule);

} // namespace tessaly
