// What each descriptor computed from molecules is called. tools/make_nci_data.py names the
// descriptors it shares with this file the same way.
#include "molecules/descriptor_names.h"

#include "molecules/estate.h"

#include <iterator>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>

namespace tessaly {

namespace {

// RDKit's registry has names but no descriptions, and most of its names differ from those of
// the Python list.
const std::map<std::string, DescriptorName> kRegistry = {
    {"exactmw", {"ExactMolWt", "Exact molecular weight"}},
    {"amw", {"MolWt", "Average molecular weight"}},
    {"lipinskiHBA", {"NOCount", "Number of nitrogen and oxygen atoms (Lipinski H-bond acceptors)"}},
    {"lipinskiHBD",
     {"NHOHCount", "Number of hydrogens on nitrogen and oxygen atoms (Lipinski H-bond donors)"}},
    {"NumRotatableBonds", {"NumRotatableBonds", "Number of rotatable bonds"}},
    {"NumHBD", {"NumHDonors", "Number of H-bond donors"}},
    {"NumHBA", {"NumHAcceptors", "Number of H-bond acceptors"}},
    {"NumHeavyAtoms", {"HeavyAtomCount", "Number of heavy atoms"}},
    {"NumAtoms", {"NumAtoms", "Number of atoms, hydrogens included"}},
    {"NumHeteroatoms", {"NumHeteroatoms", "Number of heteroatoms (atoms other than C and H)"}},
    {"NumAmideBonds", {"NumAmideBonds", "Number of amide bonds"}},
    {"FractionCSP3", {"FractionCSP3", "Fraction of sp3-hybridized carbon atoms"}},
    {"NumRings", {"RingCount", "Number of rings"}},
    {"NumAromaticRings", {"NumAromaticRings", "Number of aromatic rings"}},
    {"NumAliphaticRings", {"NumAliphaticRings", "Number of aliphatic rings"}},
    {"NumSaturatedRings", {"NumSaturatedRings", "Number of saturated rings"}},
    {"NumHeterocycles", {"NumHeterocycles", "Number of heterocycles"}},
    {"NumAromaticHeterocycles", {"NumAromaticHeterocycles", "Number of aromatic heterocycles"}},
    {"NumSaturatedHeterocycles", {"NumSaturatedHeterocycles", "Number of saturated heterocycles"}},
    {"NumAliphaticHeterocycles", {"NumAliphaticHeterocycles", "Number of aliphatic heterocycles"}},
    {"NumSpiroAtoms", {"NumSpiroAtoms", "Number of spiro atoms"}},
    {"NumBridgeheadAtoms", {"NumBridgeheadAtoms", "Number of bridgehead atoms"}},
    {"NumAtomStereoCenters", {"NumAtomStereoCenters", "Number of atom stereocentres"}},
    {"NumUnspecifiedAtomStereoCenters",
     {"NumUnspecifiedAtomStereoCenters", "Number of unspecified atom stereocentres"}},
    {"labuteASA", {"LabuteASA", "Labute approximate surface area"}},
    {"tpsa", {"TPSA", "Topological polar surface area"}},
    {"CrippenClogP", {"MolLogP", "Wildman-Crippen logP"}},
    {"CrippenMR", {"MolMR", "Wildman-Crippen molar refractivity"}},
    {"chi0v", {"Chi0v", "Valence connectivity index of order 0"}},
    {"chi1v", {"Chi1v", "Valence connectivity index of order 1"}},
    {"chi2v", {"Chi2v", "Valence connectivity index of order 2"}},
    {"chi3v", {"Chi3v", "Valence connectivity index of order 3"}},
    {"chi4v", {"Chi4v", "Valence connectivity index of order 4"}},
    // Their atom values are valence electrons minus hydrogens, without the Hall-Kier division
    // by the core electrons: equal to the valence indices for C, N and O, larger for Cl, S, Br.
    {"chi0n",
     {"Chi0n", "Connectivity index of order 0 from valence electrons minus hydrogens "
               "(no core-electron correction)"}},
    {"chi1n",
     {"Chi1n", "Connectivity index of order 1 from valence electrons minus hydrogens "
               "(no core-electron correction)"}},
    {"chi2n",
     {"Chi2n", "Connectivity index of order 2 from valence electrons minus hydrogens "
               "(no core-electron correction)"}},
    {"chi3n",
     {"Chi3n", "Connectivity index of order 3 from valence electrons minus hydrogens "
               "(no core-electron correction)"}},
    {"chi4n",
     {"Chi4n", "Connectivity index of order 4 from valence electrons minus hydrogens "
               "(no core-electron correction)"}},
    {"hallKierAlpha", {"HallKierAlpha", "Hall-Kier alpha value"}},
    {"kappa1", {"Kappa1", "Kappa shape index of order 1"}},
    {"kappa2", {"Kappa2", "Kappa shape index of order 2"}},
    {"kappa3", {"Kappa3", "Kappa shape index of order 3"}},
    {"Phi", {"Phi", "Kier molecular flexibility index (Phi)"}},
};

// In the order of calcMQNs, which is that of the 2009 paper: atoms, bonds, polarity, topology.
const char* const kMqn[] = {"carbon atoms",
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
                            "acyclic single bonds",
                            "acyclic double bonds",
                            "acyclic triple bonds",
                            "cyclic single bonds",
                            "cyclic double bonds",
                            "cyclic triple bonds",
                            "rotatable bonds",
                            "H-bond acceptor sites",
                            "H-bond acceptor atoms",
                            "H-bond donor sites (hydrogens on N and O)",
                            "H-bond donor atoms",
                            "negative charges",
                            "positive charges",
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

// RDKit's centred Moreau-Broto value adds the absolute values of the centred products.
const char* const kAutocorrelationKinds[] = {
    "Moreau-Broto autocorrelation (log)",
    "centred Moreau-Broto autocorrelation (absolute products)", "Moran autocorrelation",
    "Geary autocorrelation"};
// Each of the 4 kinds is combined with these 6 properties and 8 lags, which makes the 192 names.
// The order matters: Autocorrelation2dNames numbers the names by position, and the values are
// copied by position too.
const char* const kAutocorrelationProperties[] = {"relative atomic mass",
                                                  "relative van der Waals volume",
                                                  "relative Sanderson electronegativity",
                                                  "relative polarizability",
                                                  "relative ionization potential",
                                                  "intrinsic state"};

// The bins of the VSA families, as RDKit's MolSurf defines them: bin k holds the atoms with
// edge k-1 <= value < edge k.
const std::vector<double> kSlogPEdges = {-0.4, -0.2, 0, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6};
// 9 edges make 10 bins, because the first and the last bin are open on one side. The edges serve
// only to write the names; RDKit bins the atoms by its own, so a changed edge here would only make
// the text wrong.
const std::vector<double> kSmrEdges = {1.29, 1.82, 2.24, 2.45, 2.75, 3.05, 3.63, 3.8, 4.0};
// 13 edges, so 14 bins. The edge at 0 separates negative charges from the rest, and a charge of
// exactly 0 falls in the bin that starts there.
const std::vector<double> kPeoeEdges = {-0.3, -0.25, -0.2, -0.15, -0.1, -0.05, 0,
                                        0.05, 0.1,   0.15, 0.2,   0.25, 0.3};

// A replacement for a fragment's description. It is tied to the pattern as well as to the symbol,
// because a fragment table may use the same symbol for another SMARTS, which this text would then
// describe wrongly.
struct FragmentName {
    const char* smarts; // the pattern of RDKit's table that the name describes
    const char* fullName;
};

// Where RDKit's description is misspelt, too short or says something the pattern does not do.
const std::map<std::string, FragmentName> kFragments = {
    {"fr_Ar_COO", {"c-C(=O)[O;H1,-]", "Number of aromatic carboxylic acids"}},
    {"fr_COO2", {"[CX3](=O)[OX1H0-,OX2H1]", "Number of carboxylic acids (second pattern)"}},
    {"fr_sulfide", {"[SX2](-[#6])-C", "Number of thioethers"}},
    {"fr_C_S", {"C=[SX1]", "Number of thiocarbonyl groups"}},
    {"fr_NH0",
     {"[NH0,nH0]", "Nitrogen atoms without hydrogens ([NH0,nH0]: tertiary amines and amides, "
                   "nitriles, nitro groups, pyridine-type ring nitrogens)"}},
    {"fr_NH1",
     {"[NH1,nH1]", "Nitrogen atoms with one hydrogen ([NH1,nH1]: secondary amines and amides, "
                   "imines, pyrrole-type ring NH)"}},
    {"fr_NH2",
     {"[NH2,nH2]",
      "Nitrogen atoms with two hydrogens ([NH2,nH2]: primary amines, amides and sulfonamides)"}},
    {"fr_Ar_NH",
     {"[nH]", "Aromatic nitrogens bearing a hydrogen ([nH]: pyrrole, indole and imidazole NH; "
              "not anilines)"}},
    {"fr_bicyclic",
     {"[R2][R2]", "Ring-fusion bonds ([R2][R2]: bonds between two atoms that are each in two "
                  "rings; naphthalene 1, anthracene 2), not ring systems"}},
    {"fr_unbrch_alkane",
     {"[R0;D2][R0;D2][R0;D2][R0;D2]",
      "Runs of four unbranched acyclic atoms ([R0;D2] four times: any element, halogenated "
      "chains included, overlapping runs each counted; hexane 1, octane 3)"}},
    {"fr_phos_acid",
     {"[$(P(=[OX1])([$([OX2H]),$([OX1-]),$([OX2]P)])([$([OX2H]),$([OX1-]),$([OX2]P)])[$([OX2H]),$"
      "([OX1-]),$([OX2]P)]),$([P+]([OX1-])([$([OX2H]),$([OX1-]),$([OX2]P)])([$([OX2H]),$([OX1-])"
      ",$([OX2]P)])[$([OX2H]),$([OX1-]),$([OX2]P)])]",
      "Phosphate groups (P=O with three singly bonded oxygens: acids, their anions and esters "
      "alike)"}},
    {"fr_ketone_Topliss",
     {"[$([CX3](=[OX1])(C)([c,C]));!$([CX3](=[OX1])([CH1]=C)[c,C])]",
      "Ketones with an aliphatic carbon neighbour, except where a neighbour is CH=C (diaryl "
      "ketones and such enones left out; heteroatoms on the alpha carbon are not)"}},
    {"fr_diazo",
     {"[N+]#N", "Diazonium groups ([N+]#N; diazo compounds written C=[N+]=[N-] are not counted)"}},
    {"fr_prisulfonamd",
     {"[NH2]-S(=,-[OX1;+0;-1])(=,-[OX1;+0;-1])-[#6]",
      "Always 0: RDKit's pattern for primary sulfonamides asks for oxygens both neutral and "
      "negative ([OX1;+0;-1]), which no atom is"}},
};

// A stream writes up to six significant digits and no trailing zeros, so 0.15 becomes "0.15" and
// 4.0 becomes "4". std::to_string would give "0.150000" and "4.000000" in the descriptor names.
std::string numberText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Bin k of the edges, as the VSA functions fill it.
std::string binText(const std::vector<double>& edges, std::size_t k) {
    // The first bin has no lower edge, and edges[k - 1] would lie before the start of the list.
    // For the SlogP edges this gives "below -0.4".
    if (k == 0)
        return "below " + numberText(edges[0]);
    // The last bin has no upper edge, and edges[k] would lie past the end. With the 11 SlogP
    // edges, k = 11 gives "of at least 0.6".
    if (k == edges.size())
        return "of at least " + numberText(edges.back());
    // The brackets show that the lower edge belongs to the bin and the upper one does not: k = 1
    // of the SlogP edges gives "in [-0.4, -0.2)", so a value of exactly -0.2 is in the next bin.
    return "in [" + numberText(edges[k - 1]) + ", " + numberText(edges[k]) + ")";
}

} // namespace

// Translates a name of RDKit's registry, so "amw" becomes the symbol "MolWt" with the text
// "Average molecular weight". The calculator asks once for each name the registry lists, so the
// table need not match the linked RDKit's list: entries it lacks are simply not used.
DescriptorName RegistryDescriptorName(const std::string& registryName) {
    const auto known = kRegistry.find(registryName);
    // A name the table does not have stands for both symbol and full name, so a descriptor known
    // only to the registry still gets its column.
    return known != kRegistry.end() ? known->second : DescriptorName{registryName, registryName};
}

// Four names for four single values in DescriptorCalculator::Compute, which writes the three ring
// counts and then the weight. Their order must stay the same in both places.
std::vector<DescriptorName> RingAndWeightNames() {
    return {{"NumAromaticCarbocycles", "Number of aromatic carbocycles"},
            {"NumSaturatedCarbocycles", "Number of saturated carbocycles"},
            {"NumAliphaticCarbocycles", "Number of aliphatic carbocycles"},
            {"HeavyAtomMolWt", "Average molecular weight ignoring hydrogens"}};
}

// The 19 names follow the order in which DescriptorCalculator::Compute writes the values. No count
// or name is compared between the two, so an entry added, removed or moved on one side alone would
// put the values after it under wrong names.
std::vector<DescriptorName> PythonListNames() {
    std::vector<DescriptorName> names = {
        {"MaxEStateIndex", "Maximum E-state index of the atoms"},
        {"MinEStateIndex", "Minimum E-state index of the atoms"},
        {"MaxAbsEStateIndex", "Maximum absolute E-state index of the atoms"},
        {"MinAbsEStateIndex", "Minimum absolute E-state index of the atoms"},
        {"qed", "Quantitative estimate of drug-likeness (QED)"},
        {"NumValenceElectrons", "Number of valence electrons"},
        {"NumRadicalElectrons", "Number of radical electrons"},
        {"MaxPartialCharge", "Maximum Gasteiger partial charge"},
        {"MinPartialCharge", "Minimum Gasteiger partial charge"},
        {"MaxAbsPartialCharge", "Maximum absolute Gasteiger partial charge"},
        // RDKit takes the smaller of |lowest| and |highest|, not the smallest |charge| of any atom.
        {"MinAbsPartialCharge", "Smaller of the absolute values of the lowest and the highest "
                                "Gasteiger partial charge"}};
    // One name per radius, FpDensityMorgan1 to FpDensityMorgan3, at the place where Compute copies
    // the three densities as one group.
    for (int radius = 1; radius <= 3; ++radius)
        names.push_back({"FpDensityMorgan" + std::to_string(radius),
                         "Morgan fingerprint density, radius " + std::to_string(radius) +
                             " (bits set per heavy atom)"});
    // These come after the densities because Compute calculates them last of the list, one group
    // each, in this order.
    names.insert(names.end(),
                 {{"BalabanJ", "Balaban's J index"},
                  {"BertzCT", "Bertz complexity index"},
                  {"Chi0", "Connectivity index of order 0"},
                  {"Chi1", "Connectivity index of order 1"},
                  {"Ipc", "Information content of the coefficients of the characteristic "
                          "polynomial"}});
    return names;
}

// Four pairs, each with the highest eigenvalue before the lowest: mass, charge, logP, molar
// refractivity. Compute copies the BCUT2D values by position and checks only that there are eight,
// so a swapped pair here would go unnoticed.
std::vector<DescriptorName> Bcut2dNames() {
    return {{"BCUT2D_MWHI", "BCUT, highest eigenvalue, atomic mass weighted"},
            {"BCUT2D_MWLOW", "BCUT, lowest eigenvalue, atomic mass weighted"},
            {"BCUT2D_CHGHI", "BCUT, highest eigenvalue, Gasteiger charge weighted"},
            {"BCUT2D_CHGLO", "BCUT, lowest eigenvalue, Gasteiger charge weighted"},
            {"BCUT2D_LOGPHI", "BCUT, highest eigenvalue, Crippen logP weighted"},
            {"BCUT2D_LOGPLOW", "BCUT, lowest eigenvalue, Crippen logP weighted"},
            {"BCUT2D_MRHI", "BCUT, highest eigenvalue, Crippen molar refractivity weighted"},
            {"BCUT2D_MRLOW", "BCUT, lowest eigenvalue, Crippen molar refractivity weighted"}};
}

// Makes the names of one family, one more than it has edges. The calculator takes the size of this
// list as the number of values it expects from RDKit or the shared work, and a family whose size
// differs comes out as NaN.
std::vector<DescriptorName> VsaNames(VsaFamily family) {
    // The first four families add up surface areas in bins of an atom property. VSA_EState is the
    // other way round, adding up E-state indices in bins of surface area, and therefore does not
    // use this beginning.
    const std::string area = "Van der Waals surface area of atoms with ";
    // All branches must have the same tuple type. make_tuple turns the prefixes, literals of
    // different lengths, into const char*, the edges are passed as pointers and so not copied, and
    // the last text is made a std::string to match the others. The last branch also takes any
    // family not tested before it.
    const auto [prefix, edges, text] =
        family == VsaFamily::SlogP
            ? std::make_tuple("SlogP_VSA", &kSlogPEdges, area + "Crippen logP contribution")
        : family == VsaFamily::Smr
            ? std::make_tuple("SMR_VSA", &kSmrEdges,
                              area + "Crippen molar refractivity contribution")
        : family == VsaFamily::Peoe
            ? std::make_tuple("PEOE_VSA", &kPeoeEdges, area + "Gasteiger (PEOE) partial charge")
        : family == VsaFamily::EState
            ? std::make_tuple("EState_VSA", &kEStateEdges, area + "E-state index")
            : std::make_tuple("VSA_EState", &kVsaEStateEdges,
                              std::string("Sum of the E-state indices of atoms with van der "
                                          "Waals surface area contribution"));
    std::vector<DescriptorName> names;
    // k runs up to and including edges->size(), the open last bin. Symbols count from 1 while bins
    // count from 0: for Smr, k = 0 gives SMR_VSA1 with "below 1.29" and k = 9 gives SMR_VSA10 with
    // "of at least 4".
    for (std::size_t k = 0; k <= edges->size(); ++k)
        names.push_back({prefix + std::to_string(k + 1), text + " " + binText(*edges, k)});
    return names;
}

// The number in the symbol is the position in kMqn plus 1, so the entry at index 18, "rotatable
// bonds", becomes MQN19. Moving an entry of kMqn would give its text to another number, while the
// values keep RDKit's order.
std::vector<DescriptorName> MqnNames() {
    std::vector<DescriptorName> names;
    for (std::size_t i = 0; i < std::size(kMqn); ++i)
        names.push_back({"MQN" + std::to_string(i + 1),
                         "Molecular quantum number " + std::to_string(i + 1) + ": " + kMqn[i]});
    return names;
}

// The lag changes fastest, then the property, then the kind, so a kind covers 48 numbers and a
// property 8 of them. Moran is kind 2 and van der Waals volume property 1, both counted from 0; at
// lag 3 the number is 2 * 48 + 1 * 8 + 3 = 107.
std::vector<DescriptorName> Autocorrelation2dNames() {
    std::vector<DescriptorName> names;
    for (const char* kind : kAutocorrelationKinds)
        for (const char* property : kAutocorrelationProperties)
            for (int lag = 1; lag <= 8; ++lag)
                names.push_back(
                    {"AUTOCORR2D_" + std::to_string(names.size() + 1),
                     std::string("2D ") + kind + ", lag " + std::to_string(lag) + ", " + property});
    return names;
}

// Takes the text from kFragments if it fits the fragment, otherwise the fragment's own description
// with its blanks tidied, and the symbol if nothing is left of that.
std::string FragmentFullName(const FragmentPattern& fragment) {
    const auto known = kFragments.find(fragment.symbol);
    // The SMARTS must be equal character for character. A pattern that means the same but is
    // written differently keeps the description that came with it.
    if (known != kFragments.end() && fragment.smarts == known->second.smarts)
        return known->second.fullName;
    std::string name;
    // Each run of blanks and tabs becomes one blank, and blanks at the start are dropped: "
    // Number  of\tthiols " becomes "Number of thiols " here and loses its last blank below. Other
    // characters, line ends included, are kept.
    for (const char c : fragment.fullName) {
        const bool blank = c == ' ' || c == '\t';
        // An empty name means that no text has come yet, so back() is only called once there is a
        // character to look at.
        if (blank && (name.empty() || name.back() == ' '))
            continue;
        name += blank ? ' ' : c;
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    // A description that is empty or all blanks gives the symbol, so that the column still has a
    // readable name.
    return name.empty() ? fragment.symbol : name;
}

} // namespace tessaly
