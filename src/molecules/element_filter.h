#pragma once

// Which elements each atom of a SMARTS pattern can be, as far as its query tells: a molecule
// without any element one of them allows has no match, so the search can be left out.

#include <bitset>
#include <vector>

namespace RDKit {
class ROMol;
}

namespace tessaly {

// Atomic numbers 0 to 127, one bit each.
using Elements = std::bitset<128>;

// The elements of the molecule's atoms.
Elements ElementsOf(const RDKit::ROMol& molecule);

class ElementFilter {
public:
    // A query atom whose elements the query does not name (a negation, a recursive pattern, a
    // wildcard, an element past 127) allows every element.
    explicit ElementFilter(const RDKit::ROMol& pattern);

    // False only where some atom of the pattern allows none of the elements, so that the
    // pattern has no match in a molecule of these elements.
    bool MayMatch(const Elements& elements) const;

private:
    std::vector<Elements> atoms_; // the atoms that do not allow every element
};

} // namespace tessaly
