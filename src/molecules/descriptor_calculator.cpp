// The descriptors, their symbols and full names.
#include "molecules/descriptor_calculator.h"

#include "data/errors.h"

// BCUT2D is declared only where RDKit was built with Eigen, which RDConfig.h says.
#include <RDGeneral/RDConfig.h>

#include <GraphMol/Descriptors/AUTOCORR2D.h>
#include <GraphMol/Descriptors/BCUT.h>
#include <GraphMol/Descriptors/Lipinski.h>
#include <GraphMol/Descriptors/MQN.h>
#include <GraphMol/Descriptors/MolDescriptors.h>
#include <GraphMol/Descriptors/MolSurf.h>
#include <GraphMol/Descriptors/Property.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/Substruct/SubstructMatch.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

namespace tessaly {

namespace {

// RDKit's registry has names but no descriptions.
const std::map<std::string, std::string> kRegistryNames = {
    {"exactmw", "Exact molecular weight"},
    {"amw", "Average molecular weight"},
    {"lipinskiHBA", "Number of nitrogen and oxygen atoms (Lipinski H-bond acceptors)"},
    {"lipinskiHBD", "Number of NH and OH groups (Lipinski H-bond donors)"},
    {"NumRotatableBonds", "Number of rotatable bonds"},
    {"NumHBD", "Number of H-bond donors"},
    {"NumHBA", "Number of H-bond acceptors"},
    {"NumHeavyAtoms", "Number of heavy atoms"},
    {"NumAtoms", "Number of atoms, hydrogens included"},
    {"NumHeteroatoms", "Number of heteroatoms"},
    {"NumAmideBonds", "Number of amide bonds"},
    {"FractionCSP3", "Fraction of sp3-hybridized carbon atoms"},
    {"NumRings", "Number of rings"},
    {"NumAromaticRings", "Number of aromatic rings"},
    {"NumAliphaticRings", "Number of aliphatic rings"},
    {"NumSaturatedRings", "Number of saturated rings"},
    {"NumHeterocycles", "Number of heterocycles"},
    {"NumAromaticHeterocycles", "Number of aromatic heterocycles"},
    {"NumSaturatedHeterocycles", "Number of saturated heterocycles"},
    {"NumAliphaticHeterocycles", "Number of aliphatic heterocycles"},
    {"NumSpiroAtoms", "Number of spiro atoms"},
    {"NumBridgeheadAtoms", "Number of bridgehead atoms"},
    {"NumAtomStereoCenters", "Number of atom stereocentres"},
    {"NumUnspecifiedAtomStereoCenters", "Number of unspecified atom stereocentres"},
    {"labuteASA", "Labute approximate surface area"},
    {"tpsa", "Topological polar surface area"},
    {"CrippenClogP", "Wildman-Crippen logP"},
    {"CrippenMR", "Wildman-Crippen molar refractivity"},
    {"chi0v", "Valence connectivity index of order 0"},
    {"chi1v", "Valence connectivity index of order 1"},
    {"chi2v", "Valence connectivity index of order 2"},
    {"chi3v", "Valence connectivity index of order 3"},
    {"chi4v", "Valence connectivity index of order 4"},
    {"chi0n", "Connectivity index of order 0 (valence, no hydrogen corrections)"},
    {"chi1n", "Connectivity index of order 1 (valence, no hydrogen corrections)"},
    {"chi2n", "Connectivity index of order 2 (valence, no hydrogen corrections)"},
    {"chi3n", "Connectivity index of order 3 (valence, no hydrogen corrections)"},
    {"chi4n", "Connectivity index of order 4 (valence, no hydrogen corrections)"},
    {"hallKierAlpha", "Hall-Kier alpha value"},
    {"kappa1", "Kappa shape index of order 1"},
    {"kappa2", "Kappa shape index of order 2"},
    {"kappa3", "Kappa shape index of order 3"},
    {"Phi", "Kier molecular flexibility index (Phi)"},
};

// In the order Descriptors::calcMQNs gives them.
const char* const kMqnNames[] = {"carbon atoms",
                                 "fluorine atoms",
                                 "chlorine atoms",
                                 "bromine atoms",
                                 "iodine atoms",
                                 "sulfur atoms",
                                 "phosphorus atoms",
                                 "acyclic nitrogen atoms",
                                 "cyclic nitrogen atoms",
                                 "acyclic oxygen atoms",
                                 "cyclic oxygen atoms",
                                 "heavy atoms",
                                 "H-bond acceptor sites",
                                 "H-bond acceptor atoms",
                                 "H-bond donor sites",
                                 "H-bond donor atoms",
                                 "negative charges",
                                 "positive charges",
                                 "acyclic single bonds",
                                 "acyclic double bonds",
                                 "acyclic triple bonds",
                                 "cyclic single bonds",
                                 "cyclic double bonds",
                                 "cyclic triple bonds",
                                 "rotatable bonds",
                                 "acyclic monovalent nodes",
                                 "acyclic divalent nodes",
                                 "acyclic trivalent nodes",
                                 "acyclic tetravalent nodes",
                                 "cyclic divalent nodes",
                                 "cyclic trivalent nodes",
                                 "cyclic tetravalent nodes",
                                 "3-membered rings",
                                 "4-membered rings",
                                 "5-membered rings",
                                 "6-membered rings",
                                 "7-membered rings",
                                 "8-membered rings",
                                 "9-membered rings",
                                 "rings of 10 or more atoms",
                                 "atoms shared by fused rings",
                                 "bonds shared by fused rings"};

// Descriptors::AUTOCORR2D: four kinds x six atomic properties x lags 1 to 8, in this order.
const char* const kAutocorrKinds[] = {"Moreau-Broto autocorrelation (log)",
                                      "centred Moreau-Broto autocorrelation",
                                      "Moran autocorrelation", "Geary autocorrelation"};
const char* const kAutocorrProperties[] = {"relative atomic mass",
                                           "relative van der Waals volume",
                                           "relative Sanderson electronegativity",
                                           "relative polarizability",
                                           "relative ionization potential",
                                           "intrinsic state"};

// Descriptors::BCUT2D, in its order.
const char* const kBcut[][2] = {
    {"BCUT2D_MWHI", "BCUT, highest eigenvalue, atomic mass weighted"},
    {"BCUT2D_MWLOW", "BCUT, lowest eigenvalue, atomic mass weighted"},
    {"BCUT2D_CHGHI", "BCUT, highest eigenvalue, Gasteiger charge weighted"},
    {"BCUT2D_CHGLO", "BCUT, lowest eigenvalue, Gasteiger charge weighted"},
    {"BCUT2D_LOGPHI", "BCUT, highest eigenvalue, Crippen logP weighted"},
    {"BCUT2D_LOGPLOW", "BCUT, lowest eigenvalue, Crippen logP weighted"},
    {"BCUT2D_MRHI", "BCUT, highest eigenvalue, Crippen molar refractivity weighted"},
    {"BCUT2D_MRLOW", "BCUT, lowest eigenvalue, Crippen molar refractivity weighted"}};

// The bins of the VSA families, as RDKit's MolSurf defines them.
const std::vector<double> kSlogPBins = {-0.4, -0.2, 0, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6};
const std::vector<double> kSmrBins = {1.29, 1.82, 2.24, 2.45, 2.75, 3.05, 3.63, 3.8, 4.0};
const std::vector<double> kPeoeBins = {-0.3, -0.25, -0.2, -0.15, -0.1, -0.05, 0,
                                       0.05, 0.1,   0.15, 0.2,   0.25, 0.3};

std::string numberText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string binText(const std::vector<double>& bins, std::size_t k) {
    if (k == 0)
        return "below " + numberText(bins[0]);
    if (k == bins.size())
        return "of at least " + numberText(bins.back());
    return "in [" + numberText(bins[k - 1]) + ", " + numberText(bins[k]) + ")";
}

} // namespace

struct DescriptorCalculator::Patterns {
    std::vector<boost::shared_ptr<RDKit::Descriptors::PropertyFunctor>> registry;
    std::vector<std::unique_ptr<RDKit::ROMol>> fragments;
};

DescriptorCalculator::DescriptorCalculator(const std::vector<FragmentPattern>& fragments)
    : patterns_(std::make_unique<Patterns>()) {
    const auto add = [&](std::string symbol, std::string fullName) {
        symbols_.push_back(std::move(symbol));
        fullNames_.push_back(std::move(fullName));
    };
    const RDKit::Descriptors::Properties registry; // registers RDKit's descriptors
    for (const std::string& name : registry.getPropertyNames()) {
        patterns_->registry.push_back(RDKit::Descriptors::Properties::getProperty(name));
        const auto known = kRegistryNames.find(name);
        add(name, known != kRegistryNames.end() ? known->second : name);
    }
    add("NumAromaticCarbocycles", "Number of aromatic carbocycles");
    add("NumSaturatedCarbocycles", "Number of saturated carbocycles");
    add("NumAliphaticCarbocycles", "Number of aliphatic carbocycles");
    add("HeavyAtomMolWt", "Average molecular weight ignoring hydrogens");
    for (const auto& [symbol, name] : kBcut)
        add(symbol, name);
    const auto addVsa = [&](const char* family, const std::vector<double>& bins,
                            const std::string& contribution) {
        for (std::size_t k = 0; k <= bins.size(); ++k)
            add(family + std::to_string(k + 1), "Van der Waals surface area of atoms with " +
                                                    contribution + " " + binText(bins, k));
    };
    addVsa("SlogP_VSA", kSlogPBins, "Crippen logP contribution");
    addVsa("SMR_VSA", kSmrBins, "Crippen molar refractivity contribution");
    addVsa("PEOE_VSA", kPeoeBins, "Gasteiger (PEOE) partial charge");
    for (std::size_t i = 0; i < std::size(kMqnNames); ++i)
        add("MQN" + std::to_string(i + 1),
            "Molecular quantum number " + std::to_string(i + 1) + ": " + kMqnNames[i]);
    std::size_t autocorr = 0;
    for (const char* kind : kAutocorrKinds)
        for (const char* property : kAutocorrProperties)
            for (int lag = 1; lag <= 8; ++lag)
                add("AUTOCORR2D_" + std::to_string(++autocorr),
                    std::string("2D ") + kind + ", lag " + std::to_string(lag) + ", " + property);
    for (const FragmentPattern& fragment : fragments) {
        std::unique_ptr<RDKit::ROMol> query;
        try {
            query.reset(RDKit::SmartsToMol(fragment.smarts));
        } catch (const std::exception&) {
        }
        if (!query || query->getNumAtoms() == 0)
            throw TessalyError("the fragment " + fragment.symbol + " has the SMARTS \"" +
                               fragment.smarts + "\", which RDKit cannot read");
        patterns_->fragments.push_back(std::move(query));
        add(fragment.symbol, fragment.fullName.empty() ? fragment.symbol : fragment.fullName);
    }
}

DescriptorCalculator::~DescriptorCalculator() = default;

std::size_t DescriptorCalculator::Compute(const RDKit::ROMol& molecule, double* values) const {
    namespace D = RDKit::Descriptors;
    constexpr double kFailed = std::numeric_limits<double>::quiet_NaN();
    std::size_t at = 0;
    // Each group is computed on its own: a group that throws leaves only its own values out.
    const auto group = [&](std::size_t count, const std::function<void(double*)>& compute) {
        try {
            compute(values + at);
        } catch (...) {
            std::fill(values + at, values + at + count, kFailed);
        }
        at += count;
    };
    for (const auto& property : patterns_->registry)
        group(1, [&](double* out) { *out = (*property)(molecule); });
    group(1, [&](double* out) { *out = D::calcNumAromaticCarbocycles(molecule); });
    group(1, [&](double* out) { *out = D::calcNumSaturatedCarbocycles(molecule); });
    group(1, [&](double* out) { *out = D::calcNumAliphaticCarbocycles(molecule); });
    group(1, [&](double* out) { *out = D::calcAMW(molecule, true); });
    const auto copied = [](const auto& list, std::size_t count, double* out) {
        if (list.size() != count)
            throw std::length_error("unexpected number of values");
        std::copy(list.begin(), list.end(), out);
    };
    group(8, [&](double* out) { copied(D::BCUT2D(molecule), 8, out); });
    group(kSlogPBins.size() + 1,
          [&](double* out) { copied(D::calcSlogP_VSA(molecule), kSlogPBins.size() + 1, out); });
    group(kSmrBins.size() + 1,
          [&](double* out) { copied(D::calcSMR_VSA(molecule), kSmrBins.size() + 1, out); });
    group(kPeoeBins.size() + 1,
          [&](double* out) { copied(D::calcPEOE_VSA(molecule), kPeoeBins.size() + 1, out); });
    group(std::size(kMqnNames),
          [&](double* out) { copied(D::calcMQNs(molecule), std::size(kMqnNames), out); });
    group(192, [&](double* out) {
        std::vector<double> autocorr;
        D::AUTOCORR2D(molecule, autocorr);
        copied(autocorr, 192, out);
    });
    for (const auto& query : patterns_->fragments)
        group(1, [&](double* out) {
            std::vector<RDKit::MatchVectType> matches;
            *out = static_cast<double>(RDKit::SubstructMatch(molecule, *query, matches));
        });
    std::size_t failed = 0;
    for (std::size_t i = 0; i < at; ++i)
        if (!std::isfinite(values[i])) {
            values[i] = kFailed;
            ++failed;
        }
    return failed;
}

} // namespace tessaly
