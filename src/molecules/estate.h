#pragma once

// Kier and Hall's electrotopological state (E-state) of each atom and the two families of RDKit's
// Python list that bin it with the atoms' Labute surface areas, ported from RDKit's Python
// EState module with its arithmetic in the same order, so that the values are its values.

#include <vector>

namespace RDKit {
class ROMol;
}

namespace tessaly {

// The bins' edges: EState_VSA bins the areas by E-state index, VSA_EState the E-state indices by
// area; bin k holds the atoms with edge k-1 <= value < edge k.
extern const std::vector<double> kEStateEdges;
extern const std::vector<double> kVsaEStateEdges;

// The E-state index of each atom (Hall, Mohney and Kier 1991): its intrinsic state
// ((2/N)^2 dv + 1) / degree (N the principal quantum number, dv the valence electrons minus the
// hydrogens; 0 for an atom without bonds), plus the differences to every other atom's over the
// squared count of atoms on the shortest path between them (none to other fragments). Uses
// RDKit's cached distance matrix.
std::vector<double> EStateIndices(const RDKit::ROMol& molecule);

// EState_VSA (11 bins) and VSA_EState (10 bins) from the indices and the atoms' Labute areas.
std::vector<double> EStateVsa(const std::vector<double>& indices, const std::vector<double>& areas);
std::vector<double> VsaEState(const std::vector<double>& indices, const std::vector<double>& areas);

} // namespace tessaly
