// Every family of names checked by molecules whose values are known by hand. Each descriptor is
// found by its full name, so a name table out of step with RDKit's values fails here.
#include "molecules/descriptor_calculator.h"
#include "molecules/fragment_table.h"

#include <GraphMol/ROMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace tessaly;

namespace {

// A path that cannot be opened gives an empty string and no error, so a caller notices a missing
// file only by what the empty text leads to. Binary mode keeps the bytes as they are on platforms
// that translate line ends.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Built on the first call and then shared by the tests, so the fragment table is read and parsed
// once. The object is const, and the references that its Symbols and FullNames give are used
// across calls.
const DescriptorCalculator& calculator() {
    static const DescriptorCalculator instance(ParseFragmentTable(read(FragmentTablePath())));
    return instance;
}

// Every value of one molecule, by symbol.
std::map<std::string, double> valuesOf(const std::string& smiles) {
    // SmilesToMol hands over a raw pointer that the caller owns, and null for text it cannot
    // parse, hence the unique_ptr and the check before use.
    const std::unique_ptr<RDKit::ROMol> molecule(RDKit::SmilesToMol(smiles));
    if (!molecule) {
        // ADD_FAILURE records the failure without leaving the function, so an empty map is
        // returned. A caller that then uses at() gets std::out_of_range, which ends that test.
        ADD_FAILURE() << "RDKit cannot read " << smiles;
        return {};
    }
    // Compute gets a bare pointer and no length, so the buffer must have one slot for each symbol
    // of the same calculator.
    std::vector<double> values(calculator().Symbols().size());
    calculator().Compute(*molecule, values.data());
    // Values and symbols are paired by index. Were a symbol to occur twice, the later value would
    // replace the earlier one here.
    std::map<std::string, double> bySymbol;
    for (std::size_t i = 0; i < values.size(); ++i)
        bySymbol[calculator().Symbols()[i]] = values[i];
    return bySymbol;
}

// Looks for an exact match, punctuation included, and uses its index in FullNames to read Symbols,
// so the two lists must run in step. The first match wins; an unknown name gives an empty string,
// which callers must check before looking up a value.
std::string symbolNamed(const std::string& fullName) {
    const std::vector<std::string>& names = calculator().FullNames();
    const auto found = std::find(names.begin(), names.end(), fullName);
    if (found == names.end())
        return {};
    return calculator().Symbols()[static_cast<std::size_t>(found - names.begin())];
}

// One hand-computed value: the molecule, the exact full name of the descriptor, and the number it
// must give.
struct Probe {
    std::string smiles;
    std::string fullName;
    double expected;
};

// Tolerance is relative for expected values above 1 in size and absolute below. At 1e-4, ethanol's
// weight of 46.069 may be off by 0.0046, but a fraction of 0.25 by 0.0001; a tolerance of 0 asks
// for equality. All descriptors are computed anew for each probe, even when a molecule repeats.
void expectProbes(const std::vector<Probe>& probes, double tolerance) {
    for (const Probe& probe : probes) {
        const std::string symbol = symbolNamed(probe.fullName);
        // An unknown name is reported and skipped, so one wrong name does not hide the results of
        // the remaining probes.
        if (symbol.empty()) {
            ADD_FAILURE() << "no descriptor is named \"" << probe.fullName << "\"";
            continue;
        }
        EXPECT_NEAR(valuesOf(probe.smiles).at(symbol), probe.expected,
                    tolerance * std::max(1.0, std::abs(probe.expected)))
            << probe.smiles << ": " << symbol << ", \"" << probe.fullName << "\"";
    }
}

} // namespace

TEST(DescriptorNames, MolecularQuantumNumbersCountWhatTheirNamesSay) {
    // Each number found by what its name says it counts, wherever it stands in the table. Acetic
    // acid's two oxygens have two lone pairs each; ethylamine's NH2 gives two donor sites.
    struct Count {
        std::string smiles, what;
        double expected;
    };
    // The four halogens occur 1, 2, 3 and 4 times, so two exchanged halogen names cannot both give
    // the right count.
    const std::string halides = "FC(Cl)(Cl)C(Br)(Br)C(Br)(I)C(I)(I)I";
    const Count counts[] = {
        {"CCO", "carbon atoms", 2},
        {halides, "fluorine atoms", 1},
        {halides, "chlorine atoms", 2},
        {halides, "bromine atoms", 3},
        {halides, "iodine atoms", 4},
        {"CSC", "sulfur atoms", 1},
        {"CP(C)C", "phosphorus atoms", 1},
        {"NCC(N)C1CCNC1", "acyclic nitrogen atoms", 2},
        {"NCC(N)C1CCNC1", "cyclic nitrogen atoms", 1},
        {"OCC(O)C1CCOC1", "acyclic oxygen atoms", 2},
        {"OCC(O)C1CCOC1", "cyclic oxygen atoms", 1},
        {"OCC(O)C1CCOC1", "heavy atoms", 9},
        {"CC#CC", "acyclic single bonds", 2},
        {"CC=CC", "acyclic double bonds", 1},
        {"CC#CC", "acyclic triple bonds", 1},
        {"C1=CCCCC1", "cyclic single bonds", 5},
        {"C1=CCCCC1", "cyclic double bonds", 1},
        {"C1CCC#CCCC1", "cyclic triple bonds", 1},
        {"CCCCC", "rotatable bonds", 2},
        {"CC(=O)O", "H-bond acceptor sites", 4},
        {"CC(=O)O", "H-bond acceptor atoms", 2},
        {"CCN", "H-bond donor sites (hydrogens on N and O)", 2},
        {"CCN", "H-bond donor atoms", 1},
        {"CC(=O)[O-]", "negative charges", 1},
        {"C[NH3+]", "positive charges", 1},
        {"CC(C)C", "acyclic monovalent nodes", 3},
        {"CCC", "acyclic divalent nodes", 1},
        {"CC(C)C", "acyclic trivalent nodes", 1},
        {"CC(C)(C)C", "acyclic tetravalent nodes", 1},
        {"CC1CCCCC1", "cyclic divalent nodes", 5},
        {"CC1CCCCC1", "cyclic trivalent nodes", 1},
        {"CC1(C)CCCCC1", "cyclic tetravalent nodes", 1},
        {"C1CC1", "3-membered rings", 1},
        {"C1CCC1", "4-membered rings", 1},
        {"C1CCCC1", "5-membered rings", 1},
        {"c1ccccc1", "6-membered rings", 1},
        {"C1CCCCCC1", "7-membered rings", 1},
        {"C1CCCCCCC1", "8-membered rings", 1},
        {"C1CCCCCCCC1", "9-membered rings", 1},
        {"C1CCCCCCCCCCC1", "rings of 10 or more atoms", 1},
        {"c1ccc2ccccc2c1", "atoms shared by fused rings", 2},
        {"c1ccc2ccccc2c1", "bonds shared by fused rings", 1},
    };
    std::vector<Probe> named;
    for (const Count& count : counts)
        for (std::size_t i = 0; i < calculator().Symbols().size(); ++i) {
            const std::string& symbol = calculator().Symbols()[i];
            const std::string& fullName = calculator().FullNames()[i];
            // The colon and space belong to the search text: without them "cyclic nitrogen atoms"
            // would also match the end of "acyclic nitrogen atoms".
            const std::string tail = ": " + count.what;
            // rfind with position 0 tests for a prefix. The size test must come before compare,
            // because the unsigned subtraction would wrap for a name shorter than the tail, and
            // compare throws when its start lies past the end.
            if (symbol.rfind("MQN", 0) == 0 && fullName.size() > tail.size() &&
                fullName.compare(fullName.size() - tail.size(), tail.size(), tail) == 0) {
                // The number in the name must be the one in the symbol: whatever follows MQN has
                // to stand after "Molecular quantum number ". The value probes below would not
                // notice a wrong number, since they look up by the full name as found.
                EXPECT_EQ(fullName, "Molecular quantum number " + symbol.substr(3) + tail);
                named.push_back({count.smiles, fullName, count.expected});
            }
        }
    // A count whose words match no name adds no probe, so without this comparison it would go
    // untested and the test would still pass.
    EXPECT_EQ(named.size(), std::size(counts)) << "each count is named once";
    expectProbes(named, 0);
}

TEST(DescriptorNames, RegistryAndConnectivityValuesAreWhatTheirNamesSay) {
    // For chlorine this is (7 - 0) / (17 - 7 - 1) = 7/9. The descriptors without core-electron
    // correction use plain 7, so chlorine tells the two families apart: at order 2 chloroethane
    // gives 1 / sqrt(14/9) = 0.802 in one and 1 / sqrt(14) = 0.267 in the other. Propane gives
    // 0.707 in both.
    const double chlorineValence = 7.0 / 9.0; // (valence electrons - H) / (Z - valence - 1)
    // Naphthalene's two rings and pyridine make 3 aromatic rings; cyclohexane and piperidine make
    // 2 that are both aliphatic and saturated. As this molecule cannot tell those two words apart,
    // the probes with one double bond in the ring do: they count as aliphatic but not as
    // saturated.
    const std::string rings = "c1ccc2ccccc2c1C1CCCCC1C1CCNCC1c1ccncc1";
    // Propane has 3 atoms, 2 bonds and 1 path of two bonds, so the kappa indices are 3 x 4 / 4 = 3
    // and 2 x 1 / 1 = 2, and Phi is their product over the atom count, 3 x 2 / 3 = 2.
    expectProbes(
        {
            {"CCO", "Average molecular weight", 2 * 12.011 + 6 * 1.008 + 15.999},
            {"CCO", "Average molecular weight ignoring hydrogens", 2 * 12.011 + 15.999},
            {"CCO", "Exact molecular weight", 24 + 6 * 1.0078250 + 15.9949146},
            {"NCCO", "Number of nitrogen and oxygen atoms (Lipinski H-bond acceptors)", 2},
            {"NCCO", "Number of hydrogens on nitrogen and oxygen atoms (Lipinski H-bond donors)",
             3},
            {"OCCN(C)C", "Number of H-bond donors", 1},
            {"OCCN(C)C", "Number of H-bond acceptors", 2},
            {"CCCC", "Number of rotatable bonds", 1},
            {"CCO", "Number of heavy atoms", 3},
            {"CCO", "Number of atoms, hydrogens included", 9},
            {"CCOC(N)=S", "Number of heteroatoms (atoms other than C and H)", 3},
            {"CC(=O)NC", "Number of amide bonds", 1},
            {"CCc1ccccc1", "Fraction of sp3-hybridized carbon atoms", 0.25},
            // Naphthalene, cyclohexane, piperidine and pyridine.
            {rings, "Number of rings", 5},
            {rings, "Number of aromatic rings", 3},
            {rings, "Number of aliphatic rings", 2},
            {rings, "Number of saturated rings", 2},
            {rings, "Number of aromatic carbocycles", 2},
            {rings, "Number of aliphatic carbocycles", 1},
            {rings, "Number of saturated carbocycles", 1},
            {rings, "Number of heterocycles", 2},
            {rings, "Number of aromatic heterocycles", 1},
            {rings, "Number of saturated heterocycles", 1},
            {rings, "Number of aliphatic heterocycles", 1},
            {"C1=CCCCC1", "Number of aliphatic carbocycles", 1},
            {"C1=CCCCC1", "Number of saturated carbocycles", 0},
            {"C1=CCNCC1", "Number of aliphatic heterocycles", 1},
            {"C1=CCNCC1", "Number of saturated heterocycles", 0},
            {"C1CCC2(C1)CCCC2", "Number of spiro atoms", 1},
            {"C1CC2CCC1C2", "Number of bridgehead atoms", 2},
            {"C[C@H](N)O", "Number of atom stereocentres", 1},
            {"CC(N)O", "Number of unspecified atom stereocentres", 1},
            {"CCO", "Topological polar surface area", 20.23},   // Ertl's OH
            {"C", "Wildman-Crippen logP", 0.1441 + 4 * 0.1230}, // C1 and four H1
            {"C", "Wildman-Crippen molar refractivity", 2.503 + 4 * 1.057},
            // Paths of n bonds, each the product of its atoms' deltas to the power -1/2.
            {"CC", "Valence connectivity index of order 0", 2},
            {"CCl", "Valence connectivity index of order 0", 1 + 1 / std::sqrt(chlorineValence)},
            {"CCl", "Valence connectivity index of order 1", 1 / std::sqrt(chlorineValence)},
            {"CCC", "Valence connectivity index of order 2", 1 / std::sqrt(2.0)},
            {"CCCl", "Valence connectivity index of order 2", 1 / std::sqrt(2 * chlorineValence)},
            {"CCCC", "Valence connectivity index of order 3", 1 / std::sqrt(4.0)},
            {"CCCCl", "Valence connectivity index of order 3", 1 / std::sqrt(4 * chlorineValence)},
            {"CCCCC", "Valence connectivity index of order 4", 1 / std::sqrt(8.0)},
            {"CCCCCl", "Valence connectivity index of order 4", 1 / std::sqrt(8 * chlorineValence)},
            {"CCl",
             "Connectivity index of order 0 from valence electrons minus hydrogens "
             "(no core-electron correction)",
             1 + 1 / std::sqrt(7.0)},
            {"CCl",
             "Connectivity index of order 1 from valence electrons minus hydrogens "
             "(no core-electron correction)",
             1 / std::sqrt(7.0)},
            {"CCCl",
             "Connectivity index of order 2 from valence electrons minus hydrogens "
             "(no core-electron correction)",
             1 / std::sqrt(14.0)},
            {"CCC",
             "Connectivity index of order 2 from valence electrons minus hydrogens "
             "(no core-electron correction)",
             1 / std::sqrt(2.0)},
            {"CCCC",
             "Connectivity index of order 3 from valence electrons minus hydrogens "
             "(no core-electron correction)",
             1 / std::sqrt(4.0)},
            {"CCCCl",
             "Connectivity index of order 3 from valence electrons minus hydrogens "
             "(no core-electron correction)",
             1 / std::sqrt(28.0)},
            {"CCCCCl",
             "Connectivity index of order 4 from valence electrons minus hydrogens "
             "(no core-electron correction)",
             1 / std::sqrt(56.0)},
            {"CCC", "Kappa shape index of order 1", 3}, // A (A-1)^2 / P1^2
            {"CCC", "Kappa shape index of order 2", 2}, // (A-1) (A-2)^2 / P2^2
            {"CCC", "Kier molecular flexibility index (Phi)", 2},
        },
        1e-4);
}

TEST(DescriptorNames, PythonListValuesAreWhatTheirNamesSay) {
    // Methanol's E-states: intrinsic states ((2/n)^2 dv + 1) / degree of 2 (C, dv 1) and 6 (O,
    // dv 5), each moved by their difference over the squared path length 2^2.
    // Propane's distance sums are 3, 2, 3: J = bonds / (cycles + 1) x sum of (s_i s_j)^-1/2.
    // Isobutane's three pairs of methyls meet at the centre: 3 log2(3) connection bits.
    // Propane's characteristic polynomial x^3 - 2x: coefficients 1, 2, entropy 0.9183 bits.
    const double pairBits = -(std::log2(1.0 / 3) + 2 * std::log2(2.0 / 3)) / 3;
    const std::string famotidine = "N=C(CCSCc1csc(N=C(N)N)n1)NS(N)(=O)=O";
    // Tetrafluoromethane separates the signed minimum from the absolute one: its carbon is at -5.5
    // and its fluorines at 9.6875, so the two differ in sign. Valence electrons include hydrogens
    // and charge: acetate has 8 + 3 + 12 + 1 = 24.
    expectProbes(
        {
            {"CO", "Maximum E-state index of the atoms", 7},
            {"CO", "Minimum E-state index of the atoms", 1},
            // Tetrafluoromethane: carbon 5/4 + 4 (5/4 - 8) / 4, each fluorine 8 + (8 - 5/4) / 4.
            {"FC(F)(F)F", "Minimum E-state index of the atoms", -5.5},
            {"FC(F)(F)F", "Minimum absolute E-state index of the atoms", 5.5},
            {"FC(F)(F)F", "Maximum absolute E-state index of the atoms", 9.6875},
            {"CC", "Number of valence electrons", 14},
            {"CC(=O)[O-]", "Number of valence electrons", 24},
            {"C[CH2]", "Number of radical electrons", 1},
            {"C[C]", "Number of radical electrons", 3},
            // The two carbons of propane alike, its centre not; each environment of radius 1
            // new, none of radius 2.
            {"CCC", "Morgan fingerprint density, radius 1 (bits set per heavy atom)", 4.0 / 3},
            {"CCC", "Morgan fingerprint density, radius 2 (bits set per heavy atom)", 4.0 / 3},
            {"CCC", "Morgan fingerprint density, radius 3 (bits set per heavy atom)", 4.0 / 3},
            {"CCC", "Balaban's J index", 2 * 2 / std::sqrt(6.0)},
            {"CC(C)C", "Bertz complexity index", 3 * std::log2(3.0)},
            {"CCC", "Connectivity index of order 0", 2 + 1 / std::sqrt(2.0)},
            {"CCC", "Connectivity index of order 1", 2 / std::sqrt(2.0)},
            {"CC", "Information content of the coefficients of the characteristic polynomial", 2},
            {"CCC", "Information content of the coefficients of the characteristic polynomial",
             3 * pairBits},
            // Famotidine, the paper's example (0.253 with RDKit's properties).
            {famotidine, "Quantitative estimate of drug-likeness (QED)", 0.2532},
        },
        1e-4);
    // Methanol's oxygen takes the lowest charge, and the absolute values are of the extremes.
    const std::map<std::string, double> methanol = valuesOf("CO");
    const double lowest = methanol.at(symbolNamed("Minimum Gasteiger partial charge"));
    const double highest = methanol.at(symbolNamed("Maximum Gasteiger partial charge"));
    // These bounds carry the two equalities below. With the lowest charge negative, its absolute
    // value is -lowest; with the highest positive, it is its own absolute value. The larger of the
    // two must then be -lowest and the smaller highest, so exchanged names fail.
    EXPECT_LT(lowest, -0.3);
    EXPECT_GT(highest, 0);
    EXPECT_EQ(methanol.at(symbolNamed("Maximum absolute Gasteiger partial charge")), -lowest);
    EXPECT_EQ(methanol.at(symbolNamed("Smaller of the absolute values of the lowest and the "
                                      "highest Gasteiger partial charge")),
              highest);
}

TEST(DescriptorNames, EStateBinsHoldTheAtomsTheirNamesSay) {
    // Methanol: the carbon has E-state 1 and a Labute area of 7.11, the oxygen 7 and 5.11.
    const std::map<std::string, double> values = valuesOf("CO");
    // The two families are mirror images: one bins atoms by E-state index and adds up areas, the
    // other bins by area and adds up indices. Each atom therefore appears once in each, the oxygen
    // as 5.1065 under index 7 and as 7 under area 5.11.
    const std::string byIndex = "Van der Waals surface area of atoms with E-state index ";
    const std::string byArea =
        "Sum of the E-state indices of atoms with van der Waals surface area contribution ";
    const std::map<std::string, double> expected = {
        {byIndex + "in [0.717, 1.165)", 7.1098},
        {byIndex + "in [4.69, 9.17)", 5.1065},
        {byArea + "in [5, 5.41)", 7},
        {byArea + "in [7, 11)", 1},
    };
    // The family totals, 12.2163 and 8, together with the named bins below show that the other
    // bins add nothing in sum. Both pairs must deduce to the same type for the braced list to
    // compile, which is why the second number is 8.0 and not 8.
    for (const auto& [family, total] :
         {std::pair{"EState_VSA", 7.1098 + 5.1065}, std::pair{"VSA_EState", 8.0}}) {
        double sum = 0;
        for (const auto& [symbol, value] : values)
            if (symbol.rfind(family, 0) == 0)
                sum += value;
        EXPECT_NEAR(sum, total, 1e-3) << family;
    }
    for (const auto& [fullName, value] : expected) {
        const std::string symbol = symbolNamed(fullName);
        // Stops the test on an unknown name, before at() would throw on the empty symbol and lose
        // the message that says which name failed.
        ASSERT_FALSE(symbol.empty()) << fullName;
        EXPECT_NEAR(values.at(symbol), value, 1e-3) << fullName;
    }
}

// The long names state what a pattern takes in and what it leaves out, so most are probed with a
// molecule on each side of the line. They are matched letter by letter: a change of wording in the
// name table needs the same change here.
TEST(DescriptorNames, FragmentCountsAreWhatTheirNamesSay) {
    const std::string nh0 = "Nitrogen atoms without hydrogens ([NH0,nH0]: tertiary amines and "
                            "amides, nitriles, nitro groups, pyridine-type ring nitrogens)";
    const std::string nh1 = "Nitrogen atoms with one hydrogen ([NH1,nH1]: secondary amines and "
                            "amides, imines, pyrrole-type ring NH)";
    const std::string nh2 = "Nitrogen atoms with two hydrogens ([NH2,nH2]: primary amines, amides "
                            "and sulfonamides)";
    const std::string arNH = "Aromatic nitrogens bearing a hydrogen ([nH]: pyrrole, indole and "
                             "imidazole NH; not anilines)";
    // Biphenyl gives 0 although it has two rings, since each of its atoms is in one ring only.
    // Anthracene has four shared atoms in two bonded pairs, hence 2.
    const std::string fusion = "Ring-fusion bonds ([R2][R2]: bonds between two atoms that are "
                               "each in two rings; naphthalene 1, anthracene 2), not ring systems";
    // The end atoms have one neighbour and do not count, so a plain chain of n atoms has n - 2
    // inner atoms and n - 5 runs: hexane 1, octane 3, and dipropyl ether with its seven atoms 2.
    // The chlorines of 1,4-dichlorobutane are the ends, leaving four carbons and one run.
    const std::string chain = "Runs of four unbranched acyclic atoms ([R0;D2] four times: any "
                              "element, halogenated chains included, overlapping runs each "
                              "counted; hexane 1, octane 3)";
    // Trimethyl phosphate counts like the free acid, but methylphosphonic acid does not: a carbon
    // takes the place of one of the three singly bonded oxygens.
    const std::string phosphate = "Phosphate groups (P=O with three singly bonded oxygens: acids, "
                                  "their anions and esters alike)";
    const std::string ketone = "Ketones with an aliphatic carbon neighbour, except where a "
                               "neighbour is CH=C (diaryl ketones and such enones left out; "
                               "heteroatoms on the alpha carbon are not)";
    const std::string diazonium =
        "Diazonium groups ([N+]#N; diazo compounds written C=[N+]=[N-] are not counted)";
    // Benzenesulfonamide is probed under this name and under "Number of sulfonamides": the first
    // must give 0 and the second 1, so the two cannot be confused.
    const std::string sulfonamide =
        "Always 0: RDKit's pattern for primary sulfonamides asks for oxygens both neutral and "
        "negative ([OX1;+0;-1]), which no atom is";
    expectProbes(
        {
            {"n1ccccc1", nh0, 1},
            {"CC(=O)N(C)C", nh0, 1},
            {"CC#N", nh0, 1},
            {"CNC", nh1, 1},
            {"CC(=O)NC", nh1, 1},
            {"c1cc[nH]c1", nh1, 1},
            {"CN", nh2, 1},
            {"CC(N)=O", nh2, 1},
            {"NS(=O)(=O)c1ccccc1", nh2, 1},
            {"c1ccc2[nH]ccc2c1", arNH, 1},
            {"Nc1ccccc1", arNH, 0},
            {"c1ccc2ccccc2c1", fusion, 1},
            {"c1ccc2cc3ccccc3cc2c1", fusion, 2},
            {"c1ccccc1-c1ccccc1", fusion, 0},
            {"CCCCCC", chain, 1},
            {"CCCCCCCC", chain, 3},
            {"CCCOCCC", chain, 2},
            {"ClCCCCCl", chain, 1},
            {"OP(O)(O)=O", phosphate, 1},
            {"COP(=O)(OC)OC", phosphate, 1},
            {"CP(O)(O)=O", phosphate, 0},
            {"CC(C)=O", ketone, 1},
            {"ClCC(C)=O", ketone, 1},
            {"O=C(c1ccccc1)c1ccccc1", ketone, 0},
            {"C=CC(C)=O", ketone, 0},
            {"N#[N+]c1ccccc1", diazonium, 1},
            {"C=[N+]=[N-]", diazonium, 0},
            {"NS(=O)(=O)c1ccccc1", sulfonamide, 0},
            {"NS(=O)(=O)c1ccccc1", "Number of sulfonamides", 1},
            {"OC(=O)c1ccccc1", "Number of aromatic carboxylic acids", 1},
            {"CSC", "Number of thioethers", 1},
            {"CC(N)=S", "Number of thiocarbonyl groups", 1},
        },
        0);
}

TEST(DescriptorNames, AutocorrelationsFollowTheirKindPropertyAndLag) {
    // Atom properties relative to carbon's; with one pair at lag d, Moreau-Broto's value is
    // ln(1 + sum of the pairs' products).
    const std::map<std::string, double> chlorine = {
        {"relative atomic mass", 35.453 / 12.011},
        {"relative van der Waals volume", std::pow(1.75 / 1.70, 3)}, // Bondi radii
        {"relative Sanderson electronegativity", 3.48 / 2.75},
        {"relative polarizability", 2.18 / 1.76},
        {"relative ionization potential", 12.968 / 11.260}};
    std::vector<Probe> probes;
    for (const auto& [property, ratio] : chlorine) {
        probes.push_back({"CCl", "2D Moreau-Broto autocorrelation (log), lag 1, " + property,
                          std::log(1 + ratio)});
        // Two atoms have no pair at lag 2, so the sum is 0 and ln(1 + 0) = 0.
        probes.push_back({"CCl", "2D Moreau-Broto autocorrelation (log), lag 2, " + property, 0});
        // Ethanol's property values are (c, c, x): at lag 1 the pairs C-C and C-O, at lag 2
        // C-O alone, which gives Moran's and Geary's coefficients whatever c and x are.
        probes.push_back({"CCO", "2D Moran autocorrelation, lag 1, " + property, -0.25});
        // Moran's value is the mean product of centred values over their mean square. With
        // ethanol's centred values -u, -u, 2u the mean square is 2u^2. Lag 1 has products u^2 and
        // -2u^2, mean -u^2/2, giving -0.25; lag 2 has -2u^2 alone, giving -1.
        probes.push_back({"CCO", "2D Moran autocorrelation, lag 2, " + property, -1});
        // No two heavy atoms of ethanol are three bonds apart; the expected value for such an
        // empty lag is 0.
        probes.push_back({"CCO", "2D Moran autocorrelation, lag 3, " + property, 0});
        // Geary's value is half the mean squared difference over the variance with n - 1, here
        // 6u^2 / 2 = 3u^2. Lag 1 has differences 0 and 3u, so 9u^2 / 4 over 3u^2 = 0.75; lag 2 has
        // 3u alone, so 9u^2 / 2 over 3u^2 = 1.5.
        probes.push_back({"CCO", "2D Geary autocorrelation, lag 1, " + property, 0.75});
        probes.push_back({"CCO", "2D Geary autocorrelation, lag 2, " + property, 1.5});
    }
    // Ethanol's masses relative to carbon: 1, 1, x; centred: -u, -u, 2u with u = (x - 1) / 3.
    const double oxygen = 15.999 / 12.011;
    // The mean of 1, 1, x is 1 + u, which leaves -u for each carbon and 3u - u = 2u for the
    // oxygen. With x = 1.3320, u is 0.1107.
    const double u = (oxygen - 1) / 3;
    const std::string mass = "relative atomic mass";
    probes.push_back(
        {"CCO", "2D Moreau-Broto autocorrelation (log), lag 1, " + mass, std::log(2 + oxygen)});
    probes.push_back(
        {"CCO", "2D Moreau-Broto autocorrelation (log), lag 2, " + mass, std::log(1 + oxygen)});
    // The products are u^2 for C-C and -2u^2 for C-O. Taken as absolute values they add up to 3u^2
    // = 0.0367; with their signs they would give -u^2, so this probe checks the "absolute
    // products" in the name.
    probes.push_back({"CCO",
                      "2D centred Moreau-Broto autocorrelation (absolute products), lag 1, " + mass,
                      u * u + 2 * u * u});
    probes.push_back({"CCO",
                      "2D centred Moreau-Broto autocorrelation (absolute products), lag 2, " + mass,
                      2 * u * u});
    // These expected values are small, so the margin is mostly absolute: the centred lag 2 value,
    // 2u^2 = 0.0245, is checked to within 0.002.
    expectProbes(probes, 2e-3);
}

TEST(DescriptorNames, BcutValuesAreTheNamedEigenvalues) {
    // Methanol's Burden matrix is [[a, 1], [1, b]] with the two atoms' values on the diagonal.
    const auto high = [](double a, double b) {
        return (a + b) / 2 + std::sqrt((a - b) * (a - b) / 4 + 1);
    };
    const auto low = [](double a, double b) {
        return (a + b) / 2 - std::sqrt((a - b) * (a - b) / 4 + 1);
    };
    // The three arrays run in step: index i picks a property's name and the carbon and oxygen
    // values that stand on the diagonal for it.
    const std::string property[] = {"atomic mass", "Crippen logP", "Crippen molar refractivity"};
    const double carbon[] = {12.011, -0.2035, 2.753}; // Wildman-Crippen types C3 and O2
    const double oxygen[] = {15.999, -0.2893, 0.8238};
    std::vector<Probe> probes;
    for (int i = 0; i < 3; ++i) {
        probes.push_back({"CO", "BCUT, highest eigenvalue, " + property[i] + " weighted",
                          high(carbon[i], oxygen[i])});
        probes.push_back({"CO", "BCUT, lowest eigenvalue, " + property[i] + " weighted",
                          low(carbon[i], oxygen[i])});
    }
    expectProbes(probes, 1e-4);

    // One heavy atom: both eigenvalues are its own Gasteiger charge, small and negative in methane.
    const std::map<std::string, double> methane = valuesOf("C");
    // The Gasteiger charge is a fourth weighting, checked by relations and bounds instead of a
    // computed number: a matrix of one entry has that entry as both its highest and its lowest
    // eigenvalue.
    const double chargeHigh =
        methane.at(symbolNamed("BCUT, highest eigenvalue, Gasteiger charge weighted"));
    EXPECT_EQ(chargeHigh,
              methane.at(symbolNamed("BCUT, lowest eigenvalue, Gasteiger charge weighted")));
    EXPECT_LT(chargeHigh, 0);
    EXPECT_GT(chargeHigh, -0.1);
}

TEST(DescriptorNames, SurfaceAreaBinsHoldTheAtomsTheirNamesSay) {
    // A molecule of one heavy atom puts its whole area into one bin of each family.
    struct Case {
        // family is the symbol prefix whose bins are added up, and fullName names the one bin that
        // must hold the whole sum.
        std::string smiles, family, fullName;
    };
    const std::string area = "Van der Waals surface area of atoms with ";
    const Case cases[] = {
        {"C", "SlogP_VSA", area + "Crippen logP contribution in [0.1, 0.15)"},         // 0.1441
        {"O", "SlogP_VSA", area + "Crippen logP contribution in [-0.4, -0.2)"},        // -0.2893
        {"Cl", "SlogP_VSA", area + "Crippen logP contribution of at least 0.6"},       // 0.6895
        {"O", "SMR_VSA", area + "Crippen molar refractivity contribution below 1.29"}, // 0.8238
        {"C", "SMR_VSA", area + "Crippen molar refractivity contribution in [2.45, 2.75)"},
        {"Cl", "SMR_VSA", area + "Crippen molar refractivity contribution of at least 4"},
        {"C", "PEOE_VSA", area + "Gasteiger (PEOE) partial charge in [-0.1, -0.05)"},
        {"O", "PEOE_VSA", area + "Gasteiger (PEOE) partial charge below -0.3"},
    };
    for (const Case& c : cases) {
        const std::map<std::string, double> values = valuesOf(c.smiles);
        double total = 0;
        for (const auto& [symbol, value] : values)
            if (symbol.rfind(c.family, 0) == 0)
                total += value;
        const std::string symbol = symbolNamed(c.fullName);
        ASSERT_FALSE(symbol.empty()) << c.fullName;
        // Without this, a family prefix that matches no symbol, or bins that are all zero, would
        // pass the comparison below as 0 equal to 0.
        EXPECT_GT(total, 0) << c.smiles;
        // Exact equality is right here, since adding zeros to one number does not round. Any area
        // in a second bin of the family makes the total larger than the named bin.
        EXPECT_EQ(values.at(symbol), total) << c.smiles << ": " << c.fullName;
    }
}

TEST(DescriptorNames, SymbolsAndFullNamesAreThoseOfTheBundledFolder) {
    // The bundled folder was built another way; a descriptor both have is named alike.
    std::istringstream lines(read(std::string(TESSALY_SAMPLE_DIR) + "/properties.txt"));
    std::map<std::string, std::string> bundled;
    std::string line;
    // The first line holds no descriptor and is dropped.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        // Declared inside the loop, so a line with too few tabs leaves the later fields empty and
        // not filled from the line before. Columns after the third are ignored.
        std::string number, symbol, fullName;
        std::getline(fields, number, '\t');
        std::getline(fields, symbol, '\t');
        std::getline(fields, fullName, '\t');
        bundled[symbol] = fullName;
    }
    std::size_t shared = 0;
    for (std::size_t i = 0; i < calculator().Symbols().size(); ++i) {
        // The comparison runs one way, from the calculator's symbols to the folder's. A symbol
        // that one side lacks is no error; just the names of shared symbols must agree.
        const auto found = bundled.find(calculator().Symbols()[i]);
        if (found == bundled.end())
            continue;
        ++shared;
        EXPECT_EQ(calculator().FullNames()[i], found->second) << found->first;
    }
    // The Python list's symbols: MolWt, TPSA, MolLogP, Chi2v and the fragment counts.
    EXPECT_GE(shared, 380u);
}
