// E-state indices and their surface-area bins.
#include "molecules/estate.h"

#include <GraphMol/MolOps.h>
#include <GraphMol/PeriodicTable.h>
#include <GraphMol/ROMol.h>

#include <algorithm>

namespace tessaly {

// Chosen by RDKit on a solubility set so that each bin holds about as many atoms.
const std::vector<double> kEStateEdges = {-0.390, 0.290, 0.717, 1.165, 1.540,
                                          1.807,  2.05,  4.69,  9.17,  15.0};
const std::vector<double> kVsaEStateEdges = {4.78, 5.00, 5.410, 5.740, 6.00,
                                             6.07, 6.45, 7.00,  11.0};

namespace {

// The period of the element: chlorine, 17, is past 2 and 10 but not past 18, which gives 3.
// Numbers past 86 give 7.
unsigned principalQuantumNumber(int atomicNumber) {
    const int periodEnds[] = {2, 10, 18, 36, 54, 86};
    unsigned n = 1;
    for (const int end : periodEnds) {
        if (atomicNumber <= end)
            return n;
        ++n;
    }
    return n;
}

// Adds the value of each atom to the bin of its key.
std::vector<double> binned(const std::vector<double>& edges, const std::vector<double>& keys,
                           const std::vector<double>& values) {
    // There is one bin more than edges, the last one open upwards. upper_bound counts the edges
    // not above the key, so a key equal to an edge goes into the bin above it: 0.290 in
    // kEStateEdges goes to index 2. The edges must ascend, and values needs an entry for each key.
    std::vector<double> bins(edges.size() + 1, 0.0);
    for (std::size_t i = 0; i < keys.size(); ++i)
        bins[static_cast<std::size_t>(std::upper_bound(edges.begin(), edges.end(), keys[i]) -
                                      edges.begin())] += values[i];
    return bins;
}

} // namespace

std::vector<double> EStateIndices(const RDKit::ROMol& molecule) {
    const RDKit::PeriodicTable* table = RDKit::PeriodicTable::getTable();
    const unsigned atoms = molecule.getNumAtoms();
    std::vector<double> intrinsic(atoms, 0.0);
    for (const RDKit::Atom* atom : molecule.atoms()) {
        const unsigned degree = atom->getDegree();
        // An atom without bonds keeps the state 0, and the division by the degree below is
        // avoided.
        if (degree == 0)
            continue;
        const int number = atom->getAtomicNum();
        const int dv = table->getNouterElecs(static_cast<unsigned>(number)) -
                       static_cast<int>(atom->getTotalNumHs());
        const double n = principalQuantumNumber(number);
        // A methyl carbon has dv = 4 - 3 = 1 and n = 2, so (4 / 4 * 1 + 1) / 1 = 2; a carbonyl
        // oxygen has dv = 6 and gets 7.
        intrinsic[atom->getIdx()] = (4.0 / (n * n) * dv + 1) / degree;
    }
    // The molecule owns this matrix, so it is not freed here.
    const double* distances = RDKit::MolOps::getDistanceMat(molecule);
    std::vector<double> perturbation(atoms, 0.0);
    for (unsigned i = 0; i < atoms; ++i)
        for (unsigned j = i + 1; j < atoms; ++j) {
            // A path of d bonds has d + 1 atoms: direct neighbours have p = 2 and exchange a
            // quarter of their difference.
            const double p = distances[i * atoms + j] + 1;
            if (p < 1e6) { // atoms of different fragments are 1e8 apart
                const double term = (intrinsic[i] - intrinsic[j]) / (p * p);
                // What one atom gains the other loses, so apart from rounding the indices add up
                // to the sum of the intrinsic states.
                perturbation[i] += term;
                perturbation[j] -= term;
            }
        }
    // The intrinsic state is added last, after all differences; another order of adding could
    // change the last digits.
    for (unsigned i = 0; i < atoms; ++i)
        perturbation[i] += intrinsic[i];
    return perturbation;
}

std::vector<double> EStateVsa(const std::vector<double>& indices,
                              const std::vector<double>& areas) {
    return binned(kEStateEdges, indices, areas);
}

// The roles are swapped against EStateVsa: the area picks the bin and the index is summed, so a
// bin can be negative here.
std::vector<double> VsaEState(const std::vector<double>& indices,
                              const std::vector<double>& areas) {
    return binned(kVsaEStateEdges, areas, indices);
}

} // namespace tessaly
