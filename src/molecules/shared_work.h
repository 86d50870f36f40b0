#pragma once

// Work several descriptor families of RDKit repeat for one molecule, done once: Crippen's atom
// contributions (logP and molar refractivity, their VSA bins, BCUT2D), Gasteiger charges (BCUT2D,
// PEOE_VSA, the partial charge range), the E-state indices (their extremes and both E-state VSA
// families), the paths of the chi and kappa indices, the rotatable bonds (the registry and the
// MQNs). Every value equals, bit for bit, what RDKit's own function gives for the molecule;
// where that cannot be told beforehand the work is left to RDKit's function. The molecule is
// sanitized, as RDKit's readers give it: RDKit's own search of a pattern may fail in one that is
// not, and its BCUT2D sanitizes a copy.

#include <GraphMol/Subgraphs/Subgraphs.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace RDKit {
class ROMol;
}

namespace tessaly {

// Crippen's contributions of the molecule's atoms, and its logP and molar refractivity, left in
// RDKit's own caches on the molecule, where calcClogP, calcMR, calcSlogP_VSA, calcSMR_VSA and
// Bcut2d below find them. RDKit types the atoms of a copy with hydrogens added for logP and MR
// and then the atoms of the molecule again for the rest, searching each of its 110 patterns;
// here the heavy atoms are typed once, the added hydrogens by the hydrogen patterns only, and a
// pattern asking for an element the molecule lacks is not searched. May throw what RDKit's
// functions throw.
void CacheCrippenContributions(const RDKit::ROMol& molecule);

// Work of one molecule that several of its descriptors need, each piece done when first asked
// for.
class SharedWork {
public:
    explicit SharedWork(const RDKit::ROMol& molecule) : molecule_(molecule) {}

    // RDKit's calcChiNv and calcChiNn, order 2 to 4 (and more), each length of path found once
    // for both. May throw.
    double ChiValence(unsigned order);
    double ChiSimple(unsigned order);

    // RDKit's calcNumRotatableBonds with its default definition, which both the registry and
    // the MQNs ask for. May throw.
    unsigned RotatableBonds();

    // RDKit's calcMQNs, with the rotatable bonds above. May throw.
    std::vector<unsigned> Mqns();

    // RDKit's calcKappa1, calcKappa2, calcKappa3 and calcPhi, which is the product of the first
    // two over the heavy atoms. Kappa 2 and 3 count the paths of two and three bonds, as many as
    // the chi indices' paths of three and four atoms. May throw.
    double Kappa1();
    double Kappa2();
    double Kappa3();
    double Phi();

    // RDKit's calcPEOE_VSA, with the Gasteiger charges of Bcut2d. May throw.
    std::vector<double> PeoeVsa();

    // RDKit's BCUT2D (mass, Gasteiger charge, Crippen logP and MR, highest and lowest eigenvalue
    // each): for a molecule without hydrogen atoms from the molecule itself, its charges and the
    // cached contributions, with eigenvalues only (the same arithmetic as with eigenvectors);
    // else RDKit's own, on its copy without hydrogens. May throw.
    std::vector<double> Bcut2d();

    // The lowest and highest Gasteiger charge of an atom, as RDKit's Python list finds them
    // (with the defaults for atoms without parameters; a NaN charge is passed over unless it is
    // the last atom's, as Python's min and max pass it).
    std::pair<double, double> PartialChargeRange();

    // The atoms' E-state indices (estate.h), and their EState_VSA and VSA_EState bins, with the
    // atoms' Labute areas. May throw.
    const std::vector<double>& EStateIndices();
    std::vector<double> EStateVsa();
    std::vector<double> VsaEState();

private:
    // Gasteiger charges as RDKit computes them; complete where every atom has parameters, else
    // with RDKit's defaults for those that lack them (where BCUT2D fails, PEOE_VSA does not).
    struct Charges {
        std::vector<double> values;
        bool complete = false;
    };
    const Charges& charges();
    const RDKit::PATH_LIST& paths(unsigned atoms);
    const std::vector<double>& labuteAreas();
    double chi(const std::vector<double>& atomValues, unsigned order);

    const RDKit::ROMol& molecule_;
    std::map<unsigned, RDKit::PATH_LIST> paths_;
    std::optional<unsigned> rotatableBonds_;
    std::optional<double> kappa1_, kappa2_;
    std::optional<Charges> charges_;
    std::optional<std::vector<double>> eStateIndices_, labuteAreas_;
};

} // namespace tessaly
