#pragma once

// Every 2D descriptor RDKit's C++ library offers and every one of its Python descriptor list,
// for one molecule at a time.

#include "molecules/fragment_table.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace RDKit {
class ROMol;
}

namespace tessaly {

class DescriptorCalculator {
public:
    // In this order: RDKit's registry of named descriptors (Descriptors::Properties), the
    // carbocycle counts and the heavy-atom weight, the descriptors RDKit's Python list computes
    // in Python (E-state, qed, BalabanJ, BertzCT, Ipc and others), BCUT2D, the SlogP, SMR, PEOE,
    // EState and VSA_EState VSA families, the 42 MQN counts, the 192 2D autocorrelations, then
    // one count per fragment pattern; symbols and full names as descriptor_names.h gives them.
    // Throws TessalyError naming the symbol for a SMARTS RDKit cannot read.
    explicit DescriptorCalculator(const std::vector<FragmentPattern>& fragments);
    ~DescriptorCalculator();
    DescriptorCalculator(const DescriptorCalculator&) = delete;
    DescriptorCalculator& operator=(const DescriptorCalculator&) = delete;

    const std::vector<std::string>& Symbols() const { return symbols_; }
    const std::vector<std::string>& FullNames() const { return fullNames_; }

    // Writes Symbols().size() values; a value RDKit fails to compute, or gives as infinite or
    // NaN, is NaN. Returns how many those are. The molecule is sanitized, as RDKit's readers give
    // it: the work its descriptor families share relies on that. A calculator is used by one
    // thread at a time.
    std::size_t Compute(const RDKit::ROMol& molecule, double* values) const;

private:
    struct Patterns;
    std::vector<std::string> symbols_, fullNames_;
    std::unique_ptr<Patterns> patterns_;
};

} // namespace tessaly
