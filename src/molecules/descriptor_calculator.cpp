// The descriptors computed for each molecule.
#include "molecules/descriptor_calculator.h"

#include "data/errors.h"
#include "molecules/descriptor_names.h"
#include "molecules/element_filter.h"
#include "molecules/graph_descriptors.h"
#include "molecules/morgan_density.h"
#include "molecules/qed.h"
#include "molecules/shared_work.h"

#include <RDGeneral/RDConfig.h>

#include <GraphMol/Descriptors/AUTOCORR2D.h>
#include <GraphMol/Descriptors/ConnectivityDescriptors.h>
#include <GraphMol/Descriptors/Lipinski.h>
#include <GraphMol/Descriptors/MQN.h>
#include <GraphMol/Descriptors/MolDescriptors.h>
#include <GraphMol/Descriptors/MolSurf.h>
#include <GraphMol/Descriptors/Property.h>
#include <GraphMol/PeriodicTable.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/Substruct/SubstructMatch.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

namespace tessaly {

namespace {

using RegistryValue = std::function<double(const RDKit::ROMol&, SharedWork&)>;

// The chi and kappa indices share their paths, the rotatable bonds are the MQNs' too, Phi is
// made of the first two kappas.
// (RDKit 2022.09's registry also computes order 3 under chi2v and chi2n.)
RegistryValue registryValue(const std::string& name) {
    // Names chi2v to chi4v and chi2n to chi4n go to the shared work. The lambdas copy order, since
    // they outlive the loop.
    for (unsigned order = 2; order <= 4; ++order) {
        if (name == "chi" + std::to_string(order) + "v")
            return
                [order](const RDKit::ROMol&, SharedWork& work) { return work.ChiValence(order); };
        if (name == "chi" + std::to_string(order) + "n")
            return [order](const RDKit::ROMol&, SharedWork& work) { return work.ChiSimple(order); };
    }
    if (name == "NumRotatableBonds")
        return [](const RDKit::ROMol&, SharedWork& work) { return work.RotatableBonds(); };
    if (name == "kappa1")
        return [](const RDKit::ROMol&, SharedWork& work) { return work.Kappa1(); };
    if (name == "kappa2")
        return [](const RDKit::ROMol&, SharedWork& work) { return work.Kappa2(); };
    if (name == "kappa3")
        return [](const RDKit::ROMol&, SharedWork& work) { return work.Kappa3(); };
    if (name == "Phi")
        return [](const RDKit::ROMol&, SharedWork& work) { return work.Phi(); };
    // Any other name is looked up once, here, and not again for each molecule. The lambda holds
    // the shared pointer and so keeps the property alive as long as the calculator's registry
    // list.
    return [property = RDKit::Descriptors::Properties::getProperty(name)](
               const RDKit::ROMol& molecule, SharedWork&) { return (*property)(molecule); };
}

} // namespace

// What the constructor prepares and Compute reads. The counts are the numbers of names added for
// each family, so they are also the numbers of values Compute reserves for it.
struct DescriptorCalculator::Patterns {
    std::vector<RegistryValue> registry;
    std::size_t bcuts = 0, slogpBins = 0, smrBins = 0, peoeBins = 0, eStateBins = 0,
                vsaEStateBins = 0, mqns = 0, autocorrelations = 0;
    QedCalculator qed;
    std::vector<std::unique_ptr<RDKit::ROMol>> fragments;
    // fragmentFilters[f] belongs to fragments[f]; both grow together in the constructor.
    std::vector<ElementFilter> fragmentFilters;
};

// The order of the add calls fixes which position each descriptor has. Compute writes its groups
// in the same order and has no names to check against, so a descriptor added or moved here needs
// the same change there.
DescriptorCalculator::DescriptorCalculator(const std::vector<FragmentPattern>& fragments)
    : patterns_(std::make_unique<Patterns>()) {
    const auto add = [&](const DescriptorName& name) {
        symbols_.push_back(name.symbol);
        fullNames_.push_back(name.fullName);
    };
    const auto addAll = [&](const std::vector<DescriptorName>& names) {
        for (const DescriptorName& name : names)
            add(name);
        return names.size();
    };
    // Must be built before registryValue runs, because getProperty finds only names that are
    // already registered.
    const RDKit::Descriptors::Properties registry; // registers RDKit's descriptors
    for (const std::string& name : registry.getPropertyNames()) {
        patterns_->registry.push_back(registryValue(name));
        add(RegistryDescriptorName(name));
    }
    addAll(RingAndWeightNames());
    // The count is not kept: Compute writes these 19 values in groups of fixed size, 4 + 1 + 1 + 1
    // + 4 + 3 and five single ones.
    addAll(PythonListNames());
    patterns_->bcuts = addAll(Bcut2dNames());
    patterns_->slogpBins = addAll(VsaNames(VsaFamily::SlogP));
    patterns_->smrBins = addAll(VsaNames(VsaFamily::Smr));
    patterns_->peoeBins = addAll(VsaNames(VsaFamily::Peoe));
    patterns_->eStateBins = addAll(VsaNames(VsaFamily::EState));
    patterns_->vsaEStateBins = addAll(VsaNames(VsaFamily::VsaEState));
    patterns_->mqns = addAll(MqnNames());
    patterns_->autocorrelations = addAll(Autocorrelation2dNames());
    for (const FragmentPattern& fragment : fragments) {
        std::unique_ptr<RDKit::ROMol> query;
        // Unreadable SMARTS shows up either as an exception or as a null result. Both leave query
        // empty and end in the one error below, as does a pattern without atoms.
        try {
            query.reset(RDKit::SmartsToMol(fragment.smarts));
        } catch (const std::exception&) {
        }
        if (!query || query->getNumAtoms() == 0)
            throw TessalyError("the fragment " + fragment.symbol + " has the SMARTS \"" +
                               fragment.smarts + "\", which RDKit cannot read");
        // The filter reads the query, so it is made before the query is moved away.
        patterns_->fragmentFilters.emplace_back(*query);
        patterns_->fragments.push_back(std::move(query));
        add({fragment.symbol, FragmentFullName(fragment)});
    }
}

// Defined here because the unique_ptr can delete Patterns only where that type is complete.
DescriptorCalculator::~DescriptorCalculator() = default;

std::size_t DescriptorCalculator::Compute(const RDKit::ROMol& molecule, double* values) const {
    namespace D = RDKit::Descriptors;
    constexpr double kFailed = std::numeric_limits<double>::quiet_NaN();
    std::size_t at = 0;
    // Each group is computed on its own: a group that throws leaves only its own values out.
    const auto group = [&](std::size_t count, const std::function<void(double*)>& compute) {
        // The position moves on by count whether compute succeeds or throws, so later groups keep
        // their places. After a throw the whole group is overwritten, including values already
        // written.
        try {
            compute(values + at);
        } catch (...) {
            std::fill(values + at, values + at + count, kFailed);
        }
        at += count;
    };
    // Left in RDKit's caches on the molecule for logP, MR, their VSA bins and BCUT2D; where it
    // fails, each of those computes its own and fails alone.
    try {
        CacheCrippenContributions(molecule);
    } catch (...) {
    }
    SharedWork work(molecule);
    for (const RegistryValue& value : patterns_->registry)
        group(1, [&](double* out) { *out = value(molecule, work); });
    group(1, [&](double* out) { *out = D::calcNumAromaticCarbocycles(molecule); });
    group(1, [&](double* out) { *out = D::calcNumSaturatedCarbocycles(molecule); });
    group(1, [&](double* out) { *out = D::calcNumAliphaticCarbocycles(molecule); });
    // The second argument restricts the weight to heavy atoms, as HeavyAtomMolWt says.
    group(1, [&](double* out) { *out = D::calcAMW(molecule, true); });
    const Patterns& p = *patterns_;
    // The descriptors of RDKit's Python list: one E-state computation for the extremes and both
    // E-state VSA families, one Gasteiger computation for the charges, BCUT2D and PEOE_VSA.
    group(4, [&](double* out) {
        // An empty list has no extremes to dereference, so it throws and the four values become
        // NaN. For indices -2.5, 0.5 and 1.0 the results are 1.0, -2.5, 2.5 and 0.5.
        const std::vector<double>& indices = work.EStateIndices();
        if (indices.empty())
            throw std::invalid_argument("no atoms");
        const auto [lowest, highest] = std::minmax_element(indices.begin(), indices.end());
        const auto absolute = [](double a, double b) { return std::abs(a) < std::abs(b); };
        const auto [lowestAbs, highestAbs] =
            std::minmax_element(indices.begin(), indices.end(), absolute);
        out[0] = *highest;
        out[1] = *lowest;
        out[2] = std::abs(*highestAbs);
        out[3] = std::abs(*lowestAbs);
    });
    group(1, [&](double* out) {
#ifdef RDK_USE_STRICT_ROTOR_DEFINITION
        // RDKit's default definition of rotatable bonds, the registry's, is then the strict one.
        *out = p.qed.Qed(molecule, work.RotatableBonds());
#else
        *out = p.qed.Qed(molecule);
#endif
    });
    // Outer electrons minus charge plus hydrogens: the nitrogen of ammonium gives 5 - 1 + 4 = 8.
    // getTotalNumHs leaves out hydrogens that are atoms of the graph; the loop meets those as
    // atoms.
    group(1, [&](double* out) {
        const RDKit::PeriodicTable* table = RDKit::PeriodicTable::getTable();
        int electrons = 0;
        for (const RDKit::Atom* atom : molecule.atoms())
            electrons += table->getNouterElecs(static_cast<unsigned>(atom->getAtomicNum())) -
                         atom->getFormalCharge() + static_cast<int>(atom->getTotalNumHs());
        *out = electrons;
    });
    group(1, [&](double* out) {
        unsigned electrons = 0;
        for (const RDKit::Atom* atom : molecule.atoms())
            electrons += atom->getNumRadicalElectrons();
        *out = electrons;
    });
    // All four values come from the two extremes. With lowest -0.5 and highest 0.25 they are 0.25,
    // -0.5, 0.5 and 0.25, even if some atom has a charge nearer to 0.
    group(4, [&](double* out) {
        const auto [lowest, highest] = work.PartialChargeRange();
        out[0] = highest;
        out[1] = lowest;
        out[2] = std::abs(lowest) < std::abs(highest) ? std::abs(highest) : std::abs(lowest);
        out[3] = std::abs(highest) < std::abs(lowest) ? std::abs(highest) : std::abs(lowest);
    });
    // Radius 1, 2 and 3, in the order of the FpDensityMorgan names.
    group(3, [&](double* out) {
        const std::array<double, 3> densities = MorganDensities(molecule);
        std::copy(densities.begin(), densities.end(), out);
    });
    group(1, [&](double* out) { *out = BalabanJ(molecule); });
    group(1, [&](double* out) { *out = BertzCT(molecule); });
    group(1, [&](double* out) { *out = Chi0(molecule); });
    group(1, [&](double* out) { *out = Chi1(molecule); });
    group(1, [&](double* out) { *out = Ipc(molecule); });
    // The number of names was fixed at construction. A list of another length would run into the
    // next family's values or leave some unset, so it throws and the whole family becomes NaN.
    const auto copied = [](const auto& list, std::size_t count, double* out) {
        if (list.size() != count)
            throw std::length_error("unexpected number of values");
        std::copy(list.begin(), list.end(), out);
    };
    group(p.bcuts, [&](double* out) { copied(work.Bcut2d(), p.bcuts, out); });
    group(p.slogpBins, [&](double* out) { copied(D::calcSlogP_VSA(molecule), p.slogpBins, out); });
    group(p.smrBins, [&](double* out) { copied(D::calcSMR_VSA(molecule), p.smrBins, out); });
    group(p.peoeBins, [&](double* out) { copied(work.PeoeVsa(), p.peoeBins, out); });
    group(p.eStateBins, [&](double* out) { copied(work.EStateVsa(), p.eStateBins, out); });
    group(p.vsaEStateBins, [&](double* out) { copied(work.VsaEState(), p.vsaEStateBins, out); });
    group(p.mqns, [&](double* out) { copied(work.Mqns(), p.mqns, out); });
    group(p.autocorrelations, [&](double* out) {
        std::vector<double> autocorrelations;
        D::AUTOCORR2D(molecule, autocorrelations);
        copied(autocorrelations, p.autocorrelations, out);
    });
    // Most patterns ask for an element most molecules lack (S, P, a halogen): such a count is 0
    // without a search.
    const Elements elements = ElementsOf(molecule);
    for (std::size_t f = 0; f < p.fragments.size(); ++f)
        group(1, [&](double* out) {
            // This return leaves only the lambda; group still moves on to the next fragment.
            if (!p.fragmentFilters[f].MayMatch(elements)) {
                *out = 0.0;
                return;
            }
            // By default SubstructMatch keeps one match for each set of atoms, so a symmetric
            // pattern is not counted once per direction.
            std::vector<RDKit::MatchVectType> matches;
            *out = static_cast<double>(RDKit::SubstructMatch(molecule, *p.fragments[f], matches));
        });
    // By now at equals Symbols().size(). One pass counts the NaN of failed groups together with
    // infinite or NaN results of computations that did not throw, and turns the infinite ones into
    // NaN.
    std::size_t failed = 0;
    for (std::size_t i = 0; i < at; ++i)
        if (!std::isfinite(values[i])) {
            values[i] = kFailed;
            ++failed;
        }
    return failed;
}

} // namespace tessaly
