// Reading the elements out of RDKit's atom queries.
#include "molecules/element_filter.h"

#include <GraphMol/QueryAtom.h>
#include <GraphMol/QueryOps.h>
#include <GraphMol/ROMol.h>

namespace tessaly {

namespace {

// Reduces each atom query of a pattern to the set of atomic numbers it admits, then compares those
// sets with the elements of a molecule. The constructor walks every query tree through allowed,
// which answers with the full set wherever it cannot tell, so a doubt widens a set and does not
// rule a molecule out. Sets that exclude nothing are dropped, and MayMatch tests the rest against
// the result of ElementsOf.
Elements every() {
    return Elements().set();
}

// A number outside 0 to 127 has no bit and gives the full set, on the pattern's side as on the
// molecule's, so such an atom excludes nothing.
Elements element(int number) {
    Elements one;
    if (number < 0 || number >= int(one.size()))
        return every();
    one.set(static_cast<std::size_t>(number));
    return one;
}

// The elements an atom satisfying the query can be; every element where the query does not say.
Elements allowed(const RDKit::QueryAtom::QUERYATOM_QUERY& query) {
    // The complement would be wrong, as a set may be wider than its query: "carbon and in a ring"
    // gives {6}, yet a chain carbon satisfies its negation.
    if (query.getNegation())
        return every();
    if (dynamic_cast<const RDKit::ATOM_AND_QUERY*>(&query) != nullptr) {
        // Starts full, so a child that says nothing about the element leaves the intersection as
        // it is.
        Elements both = every();
        for (auto child = query.beginChildren(); child != query.endChildren(); ++child)
            both &= allowed(**child);
        return both;
    }
    if (dynamic_cast<const RDKit::ATOM_OR_QUERY*>(&query) != nullptr) {
        // Starts empty; a single child that answers with the full set makes the union full.
        Elements either;
        for (auto child = query.beginChildren(); child != query.endChildren(); ++child)
            either |= allowed(**child);
        return either;
    }
    const auto* equals = dynamic_cast<const RDKit::ATOM_EQUALS_QUERY*>(&query);
    if (equals == nullptr)
        return every();
    if (query.getDescription() == "AtomAtomicNum")
        return element(equals->getVal());
    if (query.getDescription() == "AtomType") {
        // The atomic number, plus 1000 for an aromatic atom, as RDKit's parseAtomType reads it.
        const int type = equals->getVal();
        // Aromatic carbon, 1006, becomes 6, and aliphatic carbon is 6 already.
        return element(type > 1000 ? type - 1000 : type);
    }
    return every();
}

} // namespace

Elements ElementsOf(const RDKit::ROMol& molecule) {
    Elements elements;
    for (const RDKit::Atom* atom : molecule.atoms())
        elements |= element(atom->getAtomicNum());
    return elements;
}

ElementFilter::ElementFilter(const RDKit::ROMol& pattern) {
    for (const RDKit::Atom* atom : pattern.atoms()) {
        const auto* query = dynamic_cast<const RDKit::QueryAtom*>(atom);
        if (query == nullptr || query->getQuery() == nullptr)
            continue;
        const Elements elements = allowed(*query->getQuery());
        if (!elements.all())
            atoms_.push_back(elements);
    }
}

// Each pattern atom is tested on its own and nothing is counted: a pattern of two nitrogens passes
// for a molecule with one. True therefore means only that the search has to be run.
bool ElementFilter::MayMatch(const Elements& elements) const {
    for (const Elements& atom : atoms_)
        if ((atom & elements).none())
            return false;
    return true;
}

} // namespace tessaly
