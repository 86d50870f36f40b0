// One molecule's work shared between descriptor families, as RDKit 2022.09 does each piece.
#include "molecules/shared_work.h"

#include "molecules/element_filter.h"
#include "molecules/estate.h"

// BCUT2D is declared only where RDKit was built with Eigen, which RDConfig.h says.
#include <RDGeneral/RDConfig.h>

#include <GraphMol/Descriptors/BCUT.h>
#include <GraphMol/Descriptors/ConnectivityDescriptors.h>
#include <GraphMol/Descriptors/Crippen.h>
#include <GraphMol/Descriptors/Lipinski.h>
#include <GraphMol/Descriptors/MolSurf.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/PartialCharges/GasteigerCharges.h>
#include <GraphMol/QueryAtom.h>
#include <GraphMol/QueryOps.h>
#include <GraphMol/ROMol.h>
#include <GraphMol/Substruct/SubstructMatch.h>

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

namespace tessaly {

namespace props = RDKit::common_properties;
namespace D = RDKit::Descriptors;

namespace {

// Crippen's patterns in the table's order, each with the elements its atoms can be.
struct CrippenPattern {
    const D::CrippenParams* param;
    ElementFilter filter;
    const RDKit::Atom* first; // the atom a match types
    bool hydrogen;            // the first atom is a hydrogen
    bool recursive;           // the first atom's query holds a pattern of its own
};

bool holdsPattern(const RDKit::QueryAtom::QUERYATOM_QUERY& query) {
    if (dynamic_cast<const RDKit::RecursiveStructureQuery*>(&query) != nullptr)
        return true;
    for (auto child = query.beginChildren(); child != query.endChildren(); ++child)
        if (holdsPattern(**child))
            return true;
    return false;
}

const std::vector<CrippenPattern>& crippenPatterns() {
    static const std::vector<CrippenPattern> patterns = [] {
        std::vector<CrippenPattern> all;
        for (const D::CrippenParams& param : *D::CrippenParamCollection::getParams()) {
            const RDKit::Atom* first = param.dp_pattern->getAtomWithIdx(0);
            const auto* query = dynamic_cast<const RDKit::QueryAtom*>(first);
            all.push_back({&param, ElementFilter(*param.dp_pattern), first,
                           first->getAtomicNum() == 1,
                           query == nullptr || query->getQuery() == nullptr ||
                               holdsPattern(*query->getQuery())});
        }
        return all;
    }();
    return patterns;
}

// Whether some atom not yet typed satisfies the pattern's first atom, which every match maps to
// the atom it types; a query holding a pattern of its own is only answered within a search.
bool mayType(const CrippenPattern& pattern, const RDKit::ROMol& molecule,
             const std::vector<bool>& typed) {
    if (pattern.recursive)
        return true;
    for (const RDKit::Atom* atom : molecule.atoms())
        if (!typed[atom->getIdx()] && pattern.first->Match(atom))
            return true;
    return false;
}

// The loop of RDKit's getCrippenAtomContribs: each atom not yet typed takes the first pattern
// whose match begins at it. A pattern that cannot match a molecule of these elements is not
// searched, nor one whose first atom no atom left untyped satisfies; with hydrogensOnly, neither
// is one whose match begins at another element.
void typeAtoms(const RDKit::ROMol& molecule, const Elements& elements, bool hydrogensOnly,
               std::vector<bool>& typed, std::vector<double>& logp, std::vector<double>& mr) {
    auto untyped = static_cast<std::size_t>(std::count(typed.begin(), typed.end(), false));
    for (const CrippenPattern& pattern : crippenPatterns()) {
        if (untyped == 0)
            break;
        if ((hydrogensOnly && !pattern.hydrogen) || !pattern.filter.MayMatch(elements) ||
            !mayType(pattern, molecule, typed))
            continue;
        std::vector<RDKit::MatchVectType> matches;
        RDKit::SubstructMatch(molecule, *pattern.param->dp_pattern, matches, false, true);
        for (const RDKit::MatchVectType& match : matches) {
            const auto atom = static_cast<std::size_t>(match[0].second);
            if (typed[atom])
                continue;
            typed[atom] = true;
            --untyped;
            logp[atom] = pattern.param->logp;
            mr[atom] = pattern.param->mr;
        }
    }
}

} // namespace

void CacheCrippenContributions(const RDKit::ROMol& molecule) {
    const unsigned atoms = molecule.getNumAtoms();
    std::vector<double> logp(atoms), mr(atoms);
    const Elements elements = ElementsOf(molecule);
    if (molecule.hasProp(props::_crippenLogPContribs)) {
        D::getCrippenAtomContribs(molecule, logp, mr);
    } else {
        std::vector<bool> typed(atoms, false);
        typeAtoms(molecule, elements, false, typed, logp, mr);
        molecule.setProp(props::_crippenLogPContribs, logp, true);
        molecule.setProp(props::_crippenMRContribs, mr, true);
    }
    if (molecule.hasProp(props::_crippenLogP))
        return;

    // The copy calcClogP makes. Its first atoms are the molecule's, typed above (a pattern that
    // matches a heavy atom never asks for a hydrogen beside it); the hydrogens added after them
    // can only take a pattern that begins at a hydrogen.
    const std::unique_ptr<RDKit::ROMol> withHs(RDKit::MolOps::addHs(molecule, false, false));
    const unsigned all = withHs->getNumAtoms();
    logp.resize(all, 0.0);
    mr.resize(all, 0.0);
    std::vector<bool> typed(all, false);
    std::fill(typed.begin(), typed.begin() + atoms, true);
    typeAtoms(*withHs, ElementsOf(*withHs), true, typed, logp, mr);
    // RDKit sums them, from where it caches them, in its own order.
    withHs->setProp(props::_crippenLogPContribs, logp, true);
    withHs->setProp(props::_crippenMRContribs, mr, true);
    double moleculeLogp = 0.0, moleculeMr = 0.0;
    D::calcCrippenDescriptors(*withHs, moleculeLogp, moleculeMr, false, false);
    molecule.setProp(props::_crippenLogP, moleculeLogp, true);
    molecule.setProp(props::_crippenMR, moleculeMr, true);
}

namespace {

// RDKit's burden matrix: 1/sqrt(bond order) between bonded atoms, 0.001 elsewhere; the diagonal
// is set per property.
Eigen::MatrixXd burdenMatrix(const RDKit::ROMol& molecule) {
    const unsigned atoms = molecule.getNumAtoms();
    Eigen::MatrixXd burden = Eigen::MatrixXd::Constant(atoms, atoms, 0.001);
    for (const RDKit::Bond* bond : molecule.bonds()) {
        double score = 0.0;
        switch (bond->getBondType()) {
        case RDKit::Bond::AROMATIC:
            score = 0.8164965809277261;
            break;
        case RDKit::Bond::SINGLE:
            score = 1.0;
            break;
        case RDKit::Bond::DOUBLE:
            score = 0.7071067811865475;
            break;
        case RDKit::Bond::TRIPLE:
            score = 0.5773502691896258;
            break;
        default:
            throw std::domain_error("Bond order must be Single, Double, Triple or Aromatic");
        }
        burden(bond->getBeginAtomIdx(), bond->getEndAtomIdx()) = score;
        burden(bond->getEndAtomIdx(), bond->getBeginAtomIdx()) = score;
    }
    return burden;
}

} // namespace

const SharedWork::Charges& SharedWork::charges() {
    if (!charges_) {
        Charges charges;
        charges.values.assign(molecule_.getNumAtoms(), 0.0);
        try {
            RDKit::computeGasteigerCharges(molecule_, charges.values, 12, true);
            charges.complete = true;
        } catch (const std::exception&) {
            // An atom without parameters: BCUT2D's call throws here, PEOE_VSA's takes defaults.
            RDKit::computeGasteigerCharges(molecule_, charges.values, 12, false);
        }
        charges_ = std::move(charges);
    }
    return *charges_;
}

std::vector<double> SharedWork::Bcut2d() {
    const unsigned atoms = molecule_.getNumAtoms();
    if (atoms == 0)
        return std::vector<double>(8, 0.0);
    // RDKit's copy without hydrogens, sanitized again: a sanitized molecule without hydrogen
    // atoms is that copy already.
    for (const RDKit::Atom* atom : molecule_.atoms())
        if (atom->getAtomicNum() == 1)
            return D::BCUT2D(molecule_);

    if (!charges().complete)
        throw std::invalid_argument("an atom has no Gasteiger parameters");
    std::vector<double> masses;
    masses.reserve(atoms);
    for (const RDKit::Atom* atom : molecule_.atoms())
        masses.push_back(atom->getMass());
    std::vector<double> logp(atoms), mr(atoms);
    D::getCrippenAtomContribs(molecule_, logp, mr);

    Eigen::MatrixXd burden = burdenMatrix(molecule_);
    std::vector<double> values;
    const std::vector<double>* const properties[] = {&masses, &charges().values, &logp, &mr};
    for (const std::vector<double>* property : properties) {
        for (unsigned i = 0; i < atoms; ++i)
            burden(i, i) = (*property)[i];
        const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(burden, Eigen::EigenvaluesOnly);
        values.push_back(solver.eigenvalues()(atoms - 1));
        values.push_back(solver.eigenvalues()(0));
    }
    return values;
}

// RDKit's bins: bin k holds the atoms with edge k-1 <= charge < edge k.
std::vector<double> SharedWork::PeoeVsa() {
    static const std::vector<double> edges = {-.3, -.25, -.20, -.15, -.10, -.05, 0,
                                              .05, .10,  .15,  .20,  .25,  .30};
    const std::vector<double>& areas = labuteAreas();
    const std::vector<double>& atomCharges = charges().values;
    std::vector<double> bins(edges.size() + 1, 0.0);
    for (std::size_t i = 0; i < areas.size(); ++i)
        bins[static_cast<std::size_t>(std::upper_bound(edges.begin(), edges.end(), atomCharges[i]) -
                                      edges.begin())] += areas[i];
    return bins;
}

double SharedWork::Kappa1() {
    if (!kappa1_)
        kappa1_ = D::calcKappa1(molecule_);
    return *kappa1_;
}

// As RDKit's calcKappa2 and calcKappa3 compute them from the number of paths.
double SharedWork::Kappa2() {
    if (!kappa2_) {
        const double paths2 = static_cast<double>(paths(3).size());
        const double heavy = molecule_.getNumHeavyAtoms();
        const double alpha = D::calcHallKierAlpha(molecule_);
        const double denominator = (paths2 + alpha) * (paths2 + alpha);
        kappa2_ = denominator != 0.0 ? (heavy + alpha - 1) * (heavy + alpha - 2) *
                                           (heavy + alpha - 2) / denominator
                                     : 0.0;
    }
    return *kappa2_;
}

double SharedWork::Kappa3() {
    const double paths3 = static_cast<double>(paths(4).size());
    const int heavy = static_cast<int>(molecule_.getNumHeavyAtoms());
    const double alpha = D::calcHallKierAlpha(molecule_);
    const double denominator = (paths3 + alpha) * (paths3 + alpha);
    if (denominator == 0.0)
        return 0.0;
    return heavy % 2 != 0
               ? (heavy + alpha - 1) * (heavy + alpha - 3) * (heavy + alpha - 3) / denominator
               : (heavy + alpha - 2) * (heavy + alpha - 3) * (heavy + alpha - 3) / denominator;
}

double SharedWork::Phi() {
    const unsigned heavy = molecule_.getNumHeavyAtoms();
    if (heavy == 0)
        return D::calcPhi(molecule_);
    return Kappa1() * Kappa2() / heavy;
}

const RDKit::PATH_LIST& SharedWork::paths(unsigned atoms) {
    const auto found = paths_.find(atoms);
    if (found != paths_.end())
        return found->second;
    return paths_.emplace(atoms, RDKit::findAllPathsOfLengthN(molecule_, atoms, false))
        .first->second;
}

// As calcChiNv and calcChiNn sum it: a path closing a ring counts its first atom once.
double SharedWork::chi(const std::vector<double>& atomValues, unsigned order) {
    double sum = 0.0;
    for (const RDKit::PATH_TYPE& path : paths(order + 1)) {
        if (path.size() != order + 1)
            throw std::length_error("a path of the wrong length");
        const auto value = [&](unsigned i) {
            return atomValues[static_cast<std::size_t>(path[i])];
        };
        double product = 1.0;
        for (unsigned i = 0; i < order; ++i)
            product *= value(i);
        if (path[order] != path[0])
            product *= value(order);
        sum += product;
    }
    return sum;
}

double SharedWork::ChiValence(unsigned order) {
    std::vector<double> deltas(molecule_.getNumAtoms());
    D::detail::hkDeltas(molecule_, deltas, false);
    return chi(deltas, order);
}

double SharedWork::ChiSimple(unsigned order) {
    // RDKit caches the atoms' values of the simple indices only through one of its functions.
    if (!molecule_.hasProp(props::_connectivityNVals))
        D::calcChi0n(molecule_);
    std::vector<double> values;
    molecule_.getProp(props::_connectivityNVals, values);
    return chi(values, order);
}

unsigned SharedWork::RotatableBonds() {
    if (!rotatableBonds_)
        rotatableBonds_ = D::calcNumRotatableBonds(molecule_);
    return *rotatableBonds_;
}

namespace {

// An atom's element counts (carbon to phosphorus; nitrogen and oxygen also by ring and as
// acceptor and donor sites).
void countMqnElement(const RDKit::Atom& atom, unsigned atomRings, std::vector<unsigned>& counts) {
    // Elements counted once each, in the order of their counts.
    constexpr int kCounted[] = {6, 9, 17, 35, 53, 16, 15};
    const int element = atom.getAtomicNum();
    for (std::size_t k = 0; k < std::size(kCounted); ++k)
        if (element == kCounted[k]) {
            ++counts[k];
            return;
        }
    if (element == 7) {
        ++counts[atomRings == 0 ? 7 : 8];
        if (atom.getDegree() != 4) {
            ++counts[19]; // acceptor sites
            ++counts[20]; // acceptor atoms
        }
    } else if (element == 8) {
        ++counts[atomRings == 0 ? 9 : 10];
        ++counts[20];
        counts[19] += atom.getFormalCharge() != -1 ? 2u : 3u;
    } else {
        return;
    }
    const unsigned hydrogens = atom.getTotalNumHs();
    if (hydrogens != 0) {
        counts[21] += hydrogens; // donor sites
        ++counts[22];            // donor atoms
    }
}

// An atom's share of the MQN counts: its element, its charge and, for a heavy atom, its degree
// (and whether it is in a ring).
void countMqnAtom(const RDKit::Atom& atom, const RDKit::RingInfo& rings,
                  std::vector<unsigned>& counts) {
    const unsigned atomRings = rings.numAtomRings(atom.getIdx());
    countMqnElement(atom, atomRings, counts);
    if (atom.getFormalCharge() > 0)
        ++counts[24];
    else if (atom.getFormalCharge() < 0)
        ++counts[23];
    if (atom.getAtomicNum() != 1) {
        switch (atom.getDegree()) {
        case 1:
            ++counts[25];
            break;
        case 2:
            ++counts[atomRings == 0 ? 26 : 29];
            break;
        case 3:
            ++counts[atomRings == 0 ? 27 : 30];
            break;
        case 4:
            ++counts[atomRings == 0 ? 28 : 31];
            break;
        default:
            break;
        }
        if (atomRings >= 2)
            ++counts[40];
    }
}

// The bonds' MQN counts: by order and whether in a ring; aromatic bonds split evenly between
// cyclic single and double bonds, the odd one single.
void countMqnBonds(const RDKit::ROMol& molecule, const RDKit::RingInfo& rings,
                   std::vector<unsigned>& counts) {
    unsigned aromatic = 0;
    for (const RDKit::Bond* bond : molecule.bonds()) {
        if (bond->getIsAromatic())
            ++aromatic;
        const unsigned bondRings = rings.numBondRings(bond->getIdx());
        switch (bond->getBondType()) {
        case RDKit::Bond::SINGLE:
            ++counts[bondRings == 0 ? 12 : 15];
            break;
        case RDKit::Bond::DOUBLE:
            ++counts[bondRings == 0 ? 13 : 16];
            break;
        case RDKit::Bond::TRIPLE:
            ++counts[bondRings == 0 ? 14 : 17];
            break;
        default:
            break;
        }
        if (bondRings >= 2)
            ++counts[41];
    }
    counts[15] += aromatic / 2 + aromatic % 2;
    counts[16] += aromatic / 2;
}

} // namespace

// RDKit 2022.09's calcMQNs, which counts the rotatable bonds once more.
std::vector<unsigned> SharedWork::Mqns() {
    std::vector<unsigned> counts(42, 0);
    const RDKit::RingInfo& rings = *molecule_.getRingInfo();
    for (const RDKit::Atom* atom : molecule_.atoms())
        countMqnAtom(*atom, rings, counts);
    counts[11] = molecule_.getNumHeavyAtoms();
    countMqnBonds(molecule_, rings, counts);
    counts[18] = RotatableBonds();
    for (const std::vector<int>& ring : rings.atomRings())
        ++counts[ring.size() < 10 ? ring.size() + 29 : 39];
    return counts;
}

const std::vector<double>& SharedWork::labuteAreas() {
    if (!labuteAreas_) {
        std::vector<double> areas(molecule_.getNumAtoms());
        double hydrogenArea = 0.0;
        D::getLabuteAtomContribs(molecule_, areas, hydrogenArea, true, false);
        labuteAreas_ = std::move(areas);
    }
    return *labuteAreas_;
}

std::pair<double, double> SharedWork::PartialChargeRange() {
    double lowest = 500, highest = -500;
    for (const double charge : charges().values) {
        lowest = lowest < charge ? lowest : charge;
        highest = highest > charge ? highest : charge;
    }
    return {lowest, highest};
}

const std::vector<double>& SharedWork::EStateIndices() {
    if (!eStateIndices_)
        eStateIndices_ = tessaly::EStateIndices(molecule_);
    return *eStateIndices_;
}

std::vector<double> SharedWork::EStateVsa() {
    return tessaly::EStateVsa(EStateIndices(), labuteAreas());
}

std::vector<double> SharedWork::VsaEState() {
    return tessaly::VsaEState(EStateIndices(), labuteAreas());
}

} // namespace tessaly
