// The calculator shares work between descriptor families (Crippen contributions, charges,
// E-state indices, Labute areas, paths, one Morgan fingerprint for three radii, fragment
// prefilters); each value must still be the one RDKit's own function gives for
// the molecule alone, bit for bit.
#include "data/text_fields.h"
#include "molecules/descriptor_calculator.h"
#include "molecules/estate.h"
#include "molecules/fragment_table.h"
#include "molecules/graph_descriptors.h"
#include "molecules/molecule_table.h"
#include "molecules/qed.h"
#include "support/temp_dir.h"

#include <RDGeneral/RDConfig.h>

#include <GraphMol/Descriptors/AUTOCORR2D.h>
#include <GraphMol/Descriptors/BCUT.h>
#include <GraphMol/Descriptors/ConnectivityDescriptors.h>
#include <GraphMol/Descriptors/Lipinski.h>
#include <GraphMol/Descriptors/MQN.h>
#include <GraphMol/Descriptors/MolDescriptors.h>
#include <GraphMol/Descriptors/MolSurf.h>
#include <GraphMol/Descriptors/Property.h>
#include <GraphMol/Fingerprints/MorganFingerprints.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/PartialCharges/GasteigerCharges.h>
#include <GraphMol/PeriodicTable.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/Substruct/SubstructMatch.h>
#include <RDGeneral/RDLog.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace tessaly;

namespace {

namespace D = RDKit::Descriptors;

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every value as RDKit's function gives it for a fresh copy of the molecule, one function at a
// time, in the calculator's order; NaN where the function throws or gives no finite number.
std::vector<double> alone(const RDKit::ROMol& molecule,
                          const std::vector<FragmentPattern>& fragments) {
    std::vector<double> values;
    const auto add = [&](std::size_t count,
                         const std::function<std::vector<double>(const RDKit::ROMol&)>& compute) {
        const RDKit::ROMol copy(molecule);
        std::vector<double> got;
        try {
            got = compute(copy);
        } catch (...) {
        }
        if (got.size() != count)
            got.assign(count, std::nan(""));
        for (const double v : got)
            values.push_back(std::isfinite(v) ? v : std::nan(""));
    };
    const auto one = [&](const std::function<double(const RDKit::ROMol&)>& compute) {
        add(1, [&](const RDKit::ROMol& m) { return std::vector<double>{compute(m)}; });
    };
    const auto list = [](const auto& got) { return std::vector<double>(got.begin(), got.end()); };
    const D::Properties registry;
    for (const std::string& name : registry.getPropertyNames()) {
        if (name == "chi2v")
            one([](const RDKit::ROMol& m) { return D::calcChi2v(m); });
        else if (name == "chi2n")
            one([](const RDKit::ROMol& m) { return D::calcChi2n(m); });
        else
            one([p = D::Properties::getProperty(name)](const RDKit::ROMol& m) { return (*p)(m); });
    }
    one([](const RDKit::ROMol& m) { return D::calcNumAromaticCarbocycles(m); });
    one([](const RDKit::ROMol& m) { return D::calcNumSaturatedCarbocycles(m); });
    one([](const RDKit::ROMol& m) { return D::calcNumAliphaticCarbocycles(m); });
    one([](const RDKit::ROMol& m) { return D::calcAMW(m, true); });
    // The Python list's own, each computed without the work shared: the E-state indices and the
    // charges once per family, a fingerprint per radius, QED always on a copy without hydrogens.
    add(4, [](const RDKit::ROMol& m) {
        const std::vector<double> e = EStateIndices(m);
        std::vector<double> absolute(e.size());
        std::transform(e.begin(), e.end(), absolute.begin(), [](double v) { return std::abs(v); });
        return std::vector<double>{*std::max_element(e.begin(), e.end()),
                                   *std::min_element(e.begin(), e.end()),
                                   *std::max_element(absolute.begin(), absolute.end()),
                                   *std::min_element(absolute.begin(), absolute.end())};
    });
    static const QedCalculator qed;
    one([](const RDKit::ROMol& m) {
        const std::unique_ptr<RDKit::ROMol> withoutHydrogens(RDKit::MolOps::removeHs(m));
        return qed.Qed(*withoutHydrogens);
    });
    one([](const RDKit::ROMol& m) {
        double electrons = 0;
        for (const RDKit::Atom* atom : m.atoms())
            electrons += RDKit::PeriodicTable::getTable()->getNouterElecs(
                             static_cast<unsigned>(atom->getAtomicNum())) -
                         atom->getFormalCharge() + static_cast<int>(atom->getTotalNumHs());
        return electrons;
    });
    one([](const RDKit::ROMol& m) {
        double electrons = 0;
        for (const RDKit::Atom* atom : m.atoms())
            electrons += atom->getNumRadicalElectrons();
        return electrons;
    });
    add(4, [](const RDKit::ROMol& m) {
        std::vector<double> charges(m.getNumAtoms());
        RDKit::computeGasteigerCharges(m, charges, 12, false);
        // Python's min and max keep the first of two values unless the second is smaller/larger.
        double lowest = 500, highest = -500;
        for (const double c : charges) {
            lowest = lowest < c ? lowest : c;
            highest = highest > c ? highest : c;
        }
        const double a = std::abs(lowest), b = std::abs(highest);
        return std::vector<double>{highest, lowest, b > a ? b : a, b < a ? b : a};
    });
    add(3, [](const RDKit::ROMol& m) {
        std::vector<double> densities;
        for (unsigned radius = 1; radius <= 3; ++radius) {
            const std::unique_ptr<RDKit::SparseIntVect<std::uint32_t>> fingerprint(
                RDKit::MorganFingerprints::getFingerprint(m, radius));
            const double heavy = m.getNumHeavyAtoms();
            densities.push_back(
                heavy == 0 ? 0.0
                           : static_cast<double>(fingerprint->getNonzeroElements().size()) / heavy);
        }
        return densities;
    });
    one([](const RDKit::ROMol& m) { return BalabanJ(m); });
    one([](const RDKit::ROMol& m) { return BertzCT(m); });
    one([](const RDKit::ROMol& m) { return Chi0(m); });
    one([](const RDKit::ROMol& m) { return Chi1(m); });
    one([](const RDKit::ROMol& m) { return Ipc(m); });
    add(8, [&](const RDKit::ROMol& m) { return D::BCUT2D(m); });
    add(12, [&](const RDKit::ROMol& m) { return D::calcSlogP_VSA(m); });
    add(10, [&](const RDKit::ROMol& m) { return D::calcSMR_VSA(m); });
    add(14, [&](const RDKit::ROMol& m) { return D::calcPEOE_VSA(m); });
    const auto areas = [](const RDKit::ROMol& m) {
        std::vector<double> atoms(m.getNumAtoms());
        double hydrogens = 0;
        D::getLabuteAtomContribs(m, atoms, hydrogens);
        return atoms;
    };
    add(11, [&](const RDKit::ROMol& m) { return EStateVsa(EStateIndices(m), areas(m)); });
    add(10, [&](const RDKit::ROMol& m) { return VsaEState(EStateIndices(m), areas(m)); });
    add(42, [&](const RDKit::ROMol& m) { return list(D::calcMQNs(m)); });
    add(192, [](const RDKit::ROMol& m) {
        std::vector<double> got;
        D::AUTOCORR2D(m, got);
        return got;
    });
    for (const FragmentPattern& fragment : fragments) {
        const std::unique_ptr<RDKit::ROMol> query(RDKit::SmartsToMol(fragment.smarts));
        one([&](const RDKit::ROMol& m) {
            std::vector<RDKit::MatchVectType> matches;
            return double(RDKit::SubstructMatch(m, *query, matches));
        });
    }
    return values;
}

// Molecules where sharing could go wrong: charges and salts (Gasteiger, Crippen's ionic types),
// aromatic heterocycles, no rings or no bonds, hydrogens kept as atoms (isotopes, H2, a proton)
// or written explicitly, three-membered rings (chi paths that close a ring), elements without
// Gasteiger parameters, a dative bond (no burden score), a radical, and a chain of quaternary
// carbons with more than RDKit's 1,000 matches of one Crippen pattern.
const char* const kTricky[] = {
    "CC(=O)Oc1ccccc1C(=O)O",
    "C[N+](C)(C)CC(=O)[O-]",
    "[Na+].[Cl-]",
    "CC(=O)[O-].[Na+]",
    "O=[N+]([O-])c1ccc(cc1)S(N)(=O)=O",
    "c1cc[nH]c1",
    "c1ccsc1-c1ccoc1",
    "Cn1cnc2c1c(=O)n(C)c(=O)n2C",
    "[nH]1cnc2ncccc12",
    "CCO",
    "C",
    "O",
    "[He]",
    "[2H]C([2H])([2H])O",
    "[H][H]",
    "[H+]",
    "[H]OC([H])([H])C#N",
    "C1CC1C1OC1",
    "C12(CC1)CC2",
    "OP(=O)(O)OCC1OC(n2cnc3c2ncnc3N)C(O)C1O",
    "Cl[Pt]Cl",
    "[NH3]->[Pt]",
    "B1OCCO1",
    "[SiH3]C[Se]C",
    "[CH3]",
    "F[As-](F)(F)(F)(F)F",
    "CC(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)"
    "(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)"
    "(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)"
    "(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C(C)(C)C",
};

void expectRdkitsOwn(const DescriptorCalculator& calculator,
                     const std::vector<FragmentPattern>& fragments, const RDKit::ROMol& molecule) {
    std::vector<double> values(calculator.Symbols().size());
    calculator.Compute(molecule, values.data());
    const std::vector<double> want = alone(molecule, fragments);
    ASSERT_EQ(want.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (std::isnan(values[i]) && std::isnan(want[i]))
            continue;
        EXPECT_EQ(values[i], want[i]) << calculator.Symbols()[i];
    }
}

} // namespace

TEST(SharedWork, EveryValueIsRdkitsOwnForTheMoleculeAlone) {
    const RDLog::LogStateSetter quiet;
    const std::vector<FragmentPattern> fragments = ParseFragmentTable(read(FragmentTablePath()));
    const DescriptorCalculator calculator(fragments);
    for (const char* smiles : kTricky) {
        SCOPED_TRACE(smiles);
        const std::unique_ptr<RDKit::ROMol> molecule(RDKit::SmilesToMol(smiles));
        ASSERT_NE(molecule, nullptr);
        expectRdkitsOwn(calculator, fragments, *molecule);
    }
}

// The molecule of an SD record keeps its hydrogens where the record has them as atoms: RDKit's
// BCUT2D then works on a copy without them, and so must the calculator.
TEST(SharedWork, HydrogensKeptAsAtomsGiveRdkitsOwnValues) {
    const RDLog::LogStateSetter quiet;
    const std::vector<FragmentPattern> fragments = ParseFragmentTable(read(FragmentTablePath()));
    const DescriptorCalculator calculator(fragments);
    for (const char* smiles : {"[H]C([H])([H])C(=O)O", "[2H]c1ccccc1", "[H]N([H])c1ccccc1"}) {
        SCOPED_TRACE(smiles);
        RDKit::SmilesParserParams params;
        params.removeHs = false;
        const std::unique_ptr<RDKit::ROMol> molecule(RDKit::SmilesToMol(smiles, params));
        ASSERT_NE(molecule, nullptr);
        expectRdkitsOwn(calculator, fragments, *molecule);
    }
}

// Through the whole table: every row holds RDKit's own values for its molecule (written so that
// they read back to the same doubles), on all threads; molecules RDKit cannot sanitize are
// skipped.
TEST(SharedWork, TableRowsHoldRdkitsOwnValues) {
    const RDLog::LogStateSetter quiet;
    const TempDir dir;
    std::string file;
    for (const char* smiles : kTricky)
        file += std::string(smiles) + "\n";
    file += "c1cccc1 kekulize\nCC(C)(C)(C)(C)C valence\n";
    dir.write("tricky.smi", file);
    const std::string molecules = dir.file("tricky.smi");
    const std::string tablePath = dir.file("table.tsv");
    const MoleculeTable table = WriteMoleculeTable(molecules, tablePath, 500, {}, {}, {});
    EXPECT_EQ(table.molecules, std::size(kTricky));
    ASSERT_EQ(table.skipped.size(), 2u);
    EXPECT_EQ(table.skipped[0].name, "kekulize");
    EXPECT_EQ(table.skipped[1].name, "valence");

    const std::vector<FragmentPattern> fragments = ParseFragmentTable(read(FragmentTablePath()));
    std::istringstream lines(read(tablePath));
    std::string line;
    std::getline(lines, line);
    for (const char* smiles : kTricky) {
        SCOPED_TRACE(smiles);
        ASSERT_TRUE(std::getline(lines, line));
        const std::vector<std::string> cells = Split(line, "\t");
        const std::unique_ptr<RDKit::ROMol> molecule(RDKit::SmilesToMol(smiles));
        const std::vector<double> want = alone(*molecule, fragments);
        ASSERT_EQ(cells.size(), want.size() + 1);
        for (std::size_t i = 0; i < want.size(); ++i) {
            if (std::isnan(want[i])) {
                EXPECT_EQ(cells[i + 1], "") << i;
            } else {
                EXPECT_EQ(std::strtod(cells[i + 1].c_str(), nullptr), want[i]) << i;
            }
        }
    }
}
