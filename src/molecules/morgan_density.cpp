// Morgan fingerprint densities.
#include "molecules/morgan_density.h"

#include <GraphMol/Fingerprints/MorganFingerprints.h>
#include <GraphMol/ROMol.h>

#include <algorithm>
#include <memory>

namespace tessaly {

std::array<double, 3> MorganDensities(const RDKit::ROMol& molecule) {
    namespace M = RDKit::MorganFingerprints;
    // Maps each identifier to the atoms that set it, each with its radius; one entry per
    // identifier makes the counts distinct.
    M::BitInfoMap setBy;
    const std::unique_ptr<RDKit::SparseIntVect<std::uint32_t>> fingerprint(
        M::getFingerprint(molecule, 3, nullptr, nullptr, false, true, true, false, &setBy));
    std::array<double, 3> counts{};
    for (const auto& [identifier, atoms] : setBy) {
        std::uint32_t radius = 3;
        for (const auto& [atom, r] : atoms)
            radius = std::min(radius, r);
        // Radius 0 counts from radius 1 on. An identifier first set at radius 2 adds one to
        // counts[1] and counts[2], but not to counts[0].
        for (std::uint32_t r = std::max<std::uint32_t>(radius, 1); r <= 3; ++r)
            counts[r - 1] += 1;
    }
    const unsigned heavy = molecule.getNumHeavyAtoms();
    if (heavy == 0)
        return {0, 0, 0};
    for (double& count : counts)
        count /= heavy;
    return counts;
}

} // namespace tessaly
