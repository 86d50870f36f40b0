// QED from its eight properties.
#include "molecules/qed.h"

#include <GraphMol/ChemTransforms/ChemTransforms.h>
#include <GraphMol/Descriptors/Crippen.h>
#include <GraphMol/Descriptors/Lipinski.h>
#include <GraphMol/Descriptors/MolDescriptors.h>
#include <GraphMol/Descriptors/MolSurf.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/ROMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/Substruct/SubstructMatch.h>

#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>

namespace tessaly {

namespace {

// Here every match counts, unlike the alerts: the matches of all these patterns are added up, so a
// molecule with two ether oxygens gets 2 from "[OH0;X2;v2]".
const char* const kAcceptors[] = {"[oH0;X2]",
                                  "[OH1;X2;v2]",
                                  "[OH0;X2;v2]",
                                  "[OH0;X1;v2]",
                                  "[O-;X1]",
                                  "[SH0;X2;v2]",
                                  "[SH0;X1;v2]",
                                  "[S-;X1]",
                                  "[nH0;X2]",
                                  "[NH0;X1;v3]",
                                  "[$([N;+0;X3;v3]);!$(N[C,S]=O)]"};

// The structural alerts of RDKit's QED: each that matches counts once, whatever its matches.
const char* const kAlerts[] = {
    "*1[O,S,N]*1",
    "[S,C](=[O,S])[F,Br,Cl,I]",
    "[CX4][Cl,Br,I]",
    "[#6]S(=O)(=O)O[#6]",
    "[$([CH]),$(CC)]#CC(=O)[#6]",
    "[$([CH]),$(CC)]#CC(=O)O[#6]",
    "n[OH]",
    "[$([CH]),$(CC)]#CS(=O)(=O)[#6]",
    "C=C(C=O)C=O",
    "n1c([F,Cl,Br,I])cccc1",
    "[CH1](=O)",
    "[#8][#8]",
    "[C;!R]=[N;!R]",
    "[N!R]=[N!R]",
    "[#6](=O)[#6](=O)",
    "[#16][#16]",
    "[#7][NH2]",
    "C(=O)N[NH2]",
    "[#6]=S",
    "[$([CH2]),$([CH][CX4]),$(C([CX4])[CX4])]=[$([CH2]),$([CH][CX4]),$(C([CX4])[CX4])]",
    "C1(=[O,N])C=CC(=[O,N])C=C1",
    "C1(=[O,N])C(=[O,N])C=CC=C1",
    "a21aa3a(aa1aaaa2)aaaa3",
    "a31a(a2a(aa1)aaaa2)aaaa3",
    "a1aa2a3a(a1)A=AA=A3=AA=A2",
    "c1cc([NH2])ccc1",
    "[Hg,Fe,As,Sb,Zn,Se,se,Te,B,Si,Na,Ca,Ge,Ag,Mg,K,Ba,Sr,Be,Ti,Mo,Mn,Ru,Pd,Ni,Cu,Au,Cd,Al,Ga,Sn,"
    "Rh,Tl,Bi,Nb,Li,Pb,Hf,Ho]",
    "I",
    "OS(=O)(=O)[O-]",
    "[N+](=O)[O-]",
    "C(=O)N[OH]",
    "C1NC(=O)NC(=O)1",
    "[SH]",
    "[S-]",
    "c1ccc([Cl,Br,I,F])c([Cl,Br,I,F])c1[Cl,Br,I,F]",
    "c1cc([Cl,Br,I,F])cc([Cl,Br,I,F])c1[Cl,Br,I,F]",
    "[CR1]1[CR1][CR1][CR1][CR1][CR1][CR1]1",
    "[CR1]1[CR1][CR1]cc[CR1][CR1]1",
    "[CR2]1[CR2][CR2][CR2][CR2][CR2][CR2][CR2]1",
    "[CR2]1[CR2][CR2]cc[CR2][CR2][CR2]1",
    "[CH2R2]1N[CH2R2][CH2R2][CH2R2][CH2R2][CH2R2]1",
    "[CH2R2]1N[CH2R2][CH2R2][CH2R2][CH2R2][CH2R2][CH2R2]1",
    "C#C",
    "[OR2,NR2]@[CR2]@[CR2]@[OR2,NR2]@[CR2]@[CR2]@[OR2,NR2]",
    "[$([N+R]),$([n+R]),$([N+]=C)][O-]",
    "[#6]=N[OH]",
    "[#6]=NOC=O",
    "[#6](=O)[CX4,CR0X3,O][#6](=O)",
    "c1ccc2c(c1)ccc(=O)o2",
    "[O+,o+,S+,s+]",
    "N=C=O",
    "[NX3,NX4][F,Cl,Br,I]",
    "c1ccccc1OC(=O)[#6]",
    "[CR0]=[CR0][CR0]=[CR0]",
    "[C+,c+,C-,c-]",
    "N=[N+]=[N-]",
    "C12C(NC(N1)=O)CSC2",
    "c1c([OH])c([OH,NH2,NH])ccc1",
    "P",
    "[N,O,S]C#N",
    "C=C=O",
    "[Si][F,Cl,Br,I]",
    "[SX2]O",
    "[SiR0,CR0](c1ccccc1)(c2ccccc2)(c3ccccc3)",
    "O1CCCCC1OC2CCC3CCCCC3C2",
    "N=[CR0][N,n,O,S]",
    "[cR2]1[cR2][cR2]([Nv3X3,Nv4X4])[cR2][cR2][cR2]1[cR2]2[cR2][cR2][cR2]([Nv3X3,Nv4X4])[cR2][cR2]"
    "2",
    "C=[C!r]C#N",
    "[cR2]1[cR2]c([N+0X3R0,nX3R0])c([N+0X3R0,nX3R0])[cR2][cR2]1",
    "[cR2]1[cR2]c([N+0X3R0,nX3R0])[cR2]c([N+0X3R0,nX3R0])[cR2]1",
    "[cR2]1[cR2]c([N+0X3R0,nX3R0])[cR2][cR2]c1([N+0X3R0,nX3R0])",
    "[OH]c1ccc([OH,NH2,NH])cc1",
    "c1ccccc1OC(=O)O",
    "[SX2H0][N]",
    "c12ccccc1(SC(S)=N2)",
    "c12ccccc1(SC(=S)N2)",
    "c1nnnn1C=O",
    "s1c(S)nnc1NC=O",
    "S1C=CSC1=S",
    "C(=O)Onnn",
    "OS(=O)(=O)C(F)(F)F",
    "N#CC[OH]",
    "N#CC(=O)",
    "S(=O)(=O)C#N",
    "N[CH2]C#N",
    "C1(=O)NCC1",
    "S(=O)(=O)[O-,OH]",
    "NC[F,Cl,Br,I]",
    "C=[C!r]O",
    "[NX2+0]=[O+0]",
    "[OR0,NR0][OR0,NR0]",
    "C(=O)O[C,H1].C(=O)O[C,H1].C(=O)O[C,H1]",
    "[CX2R0][NX3R0]",
    "c1ccccc1[C;!R]=[C;!R]c2ccccc2",
    "[NX3R0,NX4R0,OR0,SX2R0][CX4][NX3R0,NX4R0,OR0,SX2R0]",
    "[s,S,c,C,n,N,o,O]~[n+,N+](~[s,S,c,C,n,N,o,O])(~[s,S,c,C,n,N,o,O])~[s,S,c,C,n,N,o,O]",
    "[s,S,c,C,n,N,o,O]~[nX3+,NX3+](~[s,S,c,C,n,N])~[s,S,c,C,n,N]",
    "[*]=[N+]=[*]",
    "[SX3](=O)[O-,OH]",
    "N#N",
    "F.F.F.F",
    "[R0;D2][R0;D2][R0;D2][R0;D2]",
    "[cR,CR]~C(=O)NC(=O)~[cR,CR]",
    "C=!@CC=[O,S]",
    "[#6,#8,#16][#6](=O)O[#6]",
    "c[C;R0](=[O,S])[#6]",
    "c[SX2][C;!R]",
    "C=C=C",
    "c1nc([F,Cl,Br,I,S])ncc1",
    "c1ncnc([F,Cl,Br,I,S])c1",
    "c1nc(c2c(n1)nc(n2)[F,Cl,Br,I])",
    "[#6]S(=O)(=O)c1ccc(cc1)F",
    "[15N]",
    "[13C]",
    "[18O]",
    "[34S]",
};

// The parameters of each property's desirability function and its weight, in the order MW,
// ALOGP, HBA, HBD, PSA, ROTB, AROM, ALERTS.
struct Desirability {
    // The rows below are filled by position, so the field order matters. The curve rises around c
    // - d/2 with width e and falls around c + d/2 with width f; a is its floor, b scales its
    // height and dmax divides the result.
    double a, b, c, d, e, f, dmax, weight;
};
// Row i belongs to entry i of the properties array in Qed; nothing but the order ties them, so
// both must change together.
const Desirability kDesirability[] = {
    {2.817065973, 392.5754953, 290.7489764, 2.419764353, 49.22325677, 65.37051707, 104.9805561,
     0.66},
    {3.172690585, 137.8624751, 2.534937431, 4.581497897, 0.822739154, 0.576295591, 131.3186604,
     0.46},
    {2.948620388, 160.4605972, 3.615294657, 4.435986202, 0.290141953, 1.300669958, 148.7763046,
     0.05},
    {1.618662227, 1010.051101, 0.985094388, 0.000000001, 0.713820843, 0.920922555, 258.1632616,
     0.61},
    {1.876861559, 125.2232657, 62.90773554, 87.83366614, 12.01999824, 28.51324732, 104.5686167,
     0.06},
    {0.010000000, 272.4121427, 2.558379970, 1.565547684, 1.271567166, 2.758063707, 105.4420403,
     0.65},
    {3.217788970, 957.7374108, 2.274627939, 0.000000001, 1.317690384, 0.375760881, 312.3372610,
     0.48},
    {0.010000000, 1199.094025, -0.09002883, 0.000000001, 0.185904477, 0.875193782, 417.7253140,
     0.95},
};

// e^x, refused where it overflows, as Python's math.exp refuses.
double exponential(double x) {
    // A large negative exponent simply gives 0, which is let through; only infinity is refused.
    const double value = std::exp(x);
    if (std::isinf(value))
        throw std::overflow_error("math range error");
    return value;
}

// Far below c the first sigmoid's divisor grows huge, far above it the second factor nears 0, so
// both tails sink to a / dmax. For the alerts row, x = 0 gives exp1 = 1.616 and exp2 = 1.902, so
// dx is about 351.9 and the result 0.842; one alert lowers it to about 0.640.
double desirability(double x, const Desirability& p) {
    const double exp1 = 1 + exponential(-1 * (x - p.c + p.d / 2) / p.e);
    const double exp2 = 1 + exponential(-1 * (x - p.c - p.d / 2) / p.f);
    const double dx = p.a + p.b / exp1 * (1 - 1 / exp2);
    return dx / p.dmax;
}

// SmartsToMol returns null for text it cannot parse. The patterns are constants of this file, so
// that is an error in the program, not in the input, and constructing the calculator fails.
std::unique_ptr<RDKit::ROMol> smarts(const std::string& text) {
    std::unique_ptr<RDKit::ROMol> query(RDKit::SmartsToMol(text));
    if (!query)
        throw std::logic_error("RDKit cannot read the SMARTS " + text);
    return query;
}

} // namespace

// Parsing the patterns once here lets Qed be called for many molecules without reading SMARTS
// again.
QedCalculator::QedCalculator() : aliphaticRings_(smarts("[$([A;R][!a])]")) {
    for (const char* text : kAcceptors) {
        std::unique_ptr<RDKit::ROMol> query = smarts(text);
        // The filter has to be built while query still owns the pattern; after the move below,
        // query is null.
        ElementFilter filter(*query);
        acceptors_.push_back({std::move(query), std::move(filter)});
    }
    for (const char* text : kAlerts) {
        std::unique_ptr<RDKit::ROMol> query = smarts(text);
        ElementFilter filter(*query);
        alerts_.push_back({std::move(query), std::move(filter)});
    }
}

// Defined here because the header only declares ROMol, and destroying the unique_ptrs needs the
// complete type.
QedCalculator::~QedCalculator() = default;

// Works out the eight properties on the hydrogen-free molecule, maps each to a desirability and
// returns their weighted geometric mean. It changes no member.
double QedCalculator::Qed(const RDKit::ROMol& molecule,
                          std::optional<unsigned> rotatableBonds) const {
    namespace D = RDKit::Descriptors;
    // The properties are those of the molecule without hydrogen atoms; one without any is its
    // own copy, with the values RDKit already cached on it.
    bool hydrogens = false;
    // Looks for hydrogens that are atoms of the graph; those only implied by their heavy atom do
    // not appear in this loop.
    for (const RDKit::Atom* atom : molecule.atoms())
        hydrogens = hydrogens || atom->getAtomicNum() == 1;
    std::unique_ptr<RDKit::ROMol> copy;
    if (hydrogens)
        copy.reset(RDKit::MolOps::removeHs(molecule));
    // Everything below must use mol, not molecule, or properties of two different graphs would be
    // mixed.
    const RDKit::ROMol& mol = copy ? *copy : molecule;
    const Elements elements = ElementsOf(mol);

    double acceptors = 0;
    for (const Pattern& pattern : acceptors_) {
        // The filter looks only at which elements are present, so it spares a search that could
        // find nothing and leaves the count unchanged.
        if (!pattern.filter.MayMatch(elements))
            continue;
        std::vector<RDKit::MatchVectType> matches;
        acceptors += RDKit::SubstructMatch(mol, *pattern.query, matches);
    }
    double alerts = 0;
    for (const Pattern& pattern : alerts_) {
        RDKit::MatchVectType match;
        // The cheap filter runs first, and this form of SubstructMatch stops at the first match,
        // which is enough for a yes or no.
        if (pattern.filter.MayMatch(elements) && RDKit::SubstructMatch(mol, *pattern.query, match))
            ++alerts;
    }
    // Aromatic rings: the smallest set of rings left once the aliphatic ring atoms next to a
    // non-aromatic atom are deleted.
    const std::unique_ptr<RDKit::ROMol> aromatic(RDKit::deleteSubstructs(mol, *aliphaticRings_));
    std::vector<std::vector<int>> rings;
    // The rings are searched afresh, since those known for mol include the ones just broken up.
    RDKit::MolOps::findSSSR(*aromatic, rings);

    // The order must be that of kDesirability. The caller's rotatable bond count describes the
    // molecule as passed in, so it is used only when no copy was made; otherwise the bonds are
    // counted again on the copy.
    const double properties[] = {
        D::calcAMW(mol),
        D::calcClogP(mol),
        acceptors,
        static_cast<double>(D::calcNumHBD(mol)),
        D::calcTPSA(mol),
        static_cast<double>(rotatableBonds && !copy ? *rotatableBonds
                                                    : D::calcNumRotatableBonds(mol, D::Strict)),
        static_cast<double>(rings.size()),
        alerts,
    };
    // The geometric mean is taken through logarithms: the exponential of the weighted sum of logs
    // over the total weight, 3.92. Each a is above 0 and the sigmoid term is never negative, so
    // for finite properties the logarithm gets a positive number. With the other seven at 1, an
    // alerts desirability of 0.842 gives 0.842^(0.95/3.92), about 0.96.
    double sum = 0, weights = 0;
    for (std::size_t i = 0; i < std::size(properties); ++i) {
        sum += kDesirability[i].weight * std::log(desirability(properties[i], kDesirability[i]));
        weights += kDesirability[i].weight;
    }
    return std::exp(sum / weights);
}

} // namespace tessaly
