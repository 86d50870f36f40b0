#!/usr/bin/python3
"""Builds a data folder from the NCI molecules through RDKit's Python module.

A cross-check of tessaly-build --molecules (the bundled folder sample/nci is built by that from
four molecule sets; see its README).

Computes RDKit 2D descriptors (every entry of Descriptors.descList, the 42 MQNs and the 192
2D autocorrelations) for every molecule of RDKit's Data/NCI/first_5K.smi that parses, writes
the descriptor table and a names file, then runs tessaly-build with its defaults.

Run with the Debian interpreter (python3-rdkit, rdkit-data):
    /usr/bin/python3 tools/make_nci_data.py --build-tool build/dev/bin/tessaly-build --out DIR

The output is the same on every run: molecules are taken in file order, values are written
with repr() (shortest text that reads back to the same double) and nothing depends on time or
on hash order.
"""

import argparse
import math
import os
import subprocess
import sys
import tempfile

# RDKit 2022.09 still uses np.float, which numpy 1.24 removed; without the alias Ipc fails on
# every molecule. It must be set before RDKit is imported.
import numpy as np

if not hasattr(np, "float"):
    np.float = float

from rdkit import Chem, RDConfig, RDLogger, rdBase  # noqa: E402
from rdkit.Chem import Descriptors, MolSurf, rdMolDescriptors  # noqa: E402
from rdkit.Chem.EState import EState_VSA  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Full names where the docstring is empty, a call signature, a literature reference or says
# something else than the value; a descriptor that tessaly-build --molecules also computes is
# named as src/molecules/descriptor_names.cpp names it.
HAND_NAMES = {
    "MaxEStateIndex": "Maximum E-state index of the atoms",
    "MinEStateIndex": "Minimum E-state index of the atoms",
    "MaxAbsEStateIndex": "Maximum absolute E-state index of the atoms",
    "MinAbsEStateIndex": "Minimum absolute E-state index of the atoms",
    "qed": "Quantitative estimate of drug-likeness (QED)",
    "MolWt": "Average molecular weight",
    "HeavyAtomMolWt": "Average molecular weight ignoring hydrogens",
    "ExactMolWt": "Exact molecular weight",
    "NumValenceElectrons": "Number of valence electrons",
    "NumRadicalElectrons": "Number of radical electrons",
    "MaxPartialCharge": "Maximum Gasteiger partial charge",
    "MinPartialCharge": "Minimum Gasteiger partial charge",
    "MaxAbsPartialCharge": "Maximum absolute Gasteiger partial charge",
    # RDKit takes the smaller of |lowest| and |highest|, not the smallest |charge| of any atom.
    "MinAbsPartialCharge": "Smaller of the absolute values of the lowest and the highest "
    "Gasteiger partial charge",
    "FpDensityMorgan1": "Morgan fingerprint density, radius 1 (bits set per heavy atom)",
    "FpDensityMorgan2": "Morgan fingerprint density, radius 2 (bits set per heavy atom)",
    "FpDensityMorgan3": "Morgan fingerprint density, radius 3 (bits set per heavy atom)",
    "BCUT2D_MWHI": "BCUT, highest eigenvalue, atomic mass weighted",
    "BCUT2D_MWLOW": "BCUT, lowest eigenvalue, atomic mass weighted",
    "BCUT2D_CHGHI": "BCUT, highest eigenvalue, Gasteiger charge weighted",
    "BCUT2D_CHGLO": "BCUT, lowest eigenvalue, Gasteiger charge weighted",
    "BCUT2D_LOGPHI": "BCUT, highest eigenvalue, Crippen logP weighted",
    "BCUT2D_LOGPLOW": "BCUT, lowest eigenvalue, Crippen logP weighted",
    "BCUT2D_MRHI": "BCUT, highest eigenvalue, Crippen molar refractivity weighted",
    "BCUT2D_MRLOW": "BCUT, lowest eigenvalue, Crippen molar refractivity weighted",
    "BalabanJ": "Balaban's J index",
    "BertzCT": "Bertz complexity index",
    "Chi0": "Connectivity index of order 0",
    "Chi1": "Connectivity index of order 1",
    "HallKierAlpha": "Hall-Kier alpha value",
    "Ipc": "Information content of the coefficients of the characteristic polynomial",
    "Kappa1": "Kappa shape index of order 1",
    "Kappa2": "Kappa shape index of order 2",
    "Kappa3": "Kappa shape index of order 3",
    "LabuteASA": "Labute approximate surface area",
    "TPSA": "Topological polar surface area",
    "FractionCSP3": "Fraction of sp3-hybridized carbon atoms",
    "NumAliphaticCarbocycles": "Number of aliphatic carbocycles",
    "NumAliphaticHeterocycles": "Number of aliphatic heterocycles",
    "NumAliphaticRings": "Number of aliphatic rings",
    "NumAromaticCarbocycles": "Number of aromatic carbocycles",
    "NumAromaticHeterocycles": "Number of aromatic heterocycles",
    "NumAromaticRings": "Number of aromatic rings",
    "NumSaturatedCarbocycles": "Number of saturated carbocycles",
    "NumSaturatedHeterocycles": "Number of saturated heterocycles",
    "NumSaturatedRings": "Number of saturated rings",
    "RingCount": "Number of rings",
    "HeavyAtomCount": "Number of heavy atoms",
    "NHOHCount": "Number of hydrogens on nitrogen and oxygen atoms (Lipinski H-bond donors)",
    "NOCount": "Number of nitrogen and oxygen atoms (Lipinski H-bond acceptors)",
    "NumHAcceptors": "Number of H-bond acceptors",
    "NumHDonors": "Number of H-bond donors",
    "NumHeteroatoms": "Number of heteroatoms (atoms other than C and H)",
    "NumRotatableBonds": "Number of rotatable bonds",
    "MolLogP": "Wildman-Crippen logP",
    "MolMR": "Wildman-Crippen molar refractivity",
    # Fragment counts whose RDKit description is misspelt, too short or says something else than
    # what the pattern counts.
    "fr_Ar_COO": "Number of aromatic carboxylic acids",
    "fr_COO2": "Number of carboxylic acids (second pattern)",
    "fr_sulfide": "Number of thioethers",
    "fr_C_S": "Number of thiocarbonyl groups",
    "fr_NH0": "Nitrogen atoms without hydrogens ([NH0,nH0]: tertiary amines and amides, "
    "nitriles, nitro groups, pyridine-type ring nitrogens)",
    "fr_NH1": "Nitrogen atoms with one hydrogen ([NH1,nH1]: secondary amines and amides, "
    "imines, pyrrole-type ring NH)",
    "fr_NH2": "Nitrogen atoms with two hydrogens ([NH2,nH2]: primary amines, amides and "
    "sulfonamides)",
    "fr_Ar_NH": "Aromatic nitrogens bearing a hydrogen ([nH]: pyrrole, indole and imidazole NH; "
    "not anilines)",
    "fr_bicyclic": "Ring-fusion bonds ([R2][R2]: bonds between two atoms that are each in two "
    "rings; naphthalene 1, anthracene 2), not ring systems",
    "fr_unbrch_alkane": "Runs of four unbranched acyclic atoms ([R0;D2] four times: any element, "
    "halogenated chains included, overlapping runs each counted; hexane 1, octane 3)",
    "fr_phos_acid": "Phosphate groups (P=O with three singly bonded oxygens: acids, their anions "
    "and esters alike)",
    "fr_ketone_Topliss": "Ketones with an aliphatic carbon neighbour, except where a neighbour is "
    "CH=C (diaryl ketones and such enones left out; heteroatoms on the alpha carbon are not)",
    "fr_diazo": "Diazonium groups ([N+]#N; diazo compounds written C=[N+]=[N-] are not counted)",
    "fr_prisulfonamd": "Always 0: RDKit's pattern for primary sulfonamides asks for oxygens both "
    "neutral and negative ([OX1;+0;-1]), which no atom is",
}
for _n in range(5):
    HAND_NAMES["Chi%dv" % _n] = "Valence connectivity index of order %d" % _n
    # Valence electrons minus hydrogens, without the Hall-Kier core-electron correction.
    HAND_NAMES["Chi%dn" % _n] = (
        "Connectivity index of order %d from valence electrons minus hydrogens "
        "(no core-electron correction)" % _n
    )


def bin_text(edges, k):
    """Bin k of the edges (edge k-1 <= value < edge k), numbers as C++ streams write them."""
    if k == 0:
        return "below %g" % edges[0]
    if k == len(edges):
        return "of at least %g" % edges[-1]
    return "in [%g, %g)" % (edges[k - 1], edges[k])


def binned_names(prefix, edges, text):
    return {"%s%d" % (prefix, k + 1): text + bin_text(edges, k) for k in range(len(edges) + 1)}


# The bins of rdkit.Chem.MolSurf and rdkit.Chem.EState.EState_VSA, with their exact edges.
HAND_NAMES.update(binned_names(
    "SlogP_VSA", MolSurf.logpBins, "Van der Waals surface area of atoms with Crippen logP contribution "))
HAND_NAMES.update(binned_names(
    "SMR_VSA", MolSurf.mrBins,
    "Van der Waals surface area of atoms with Crippen molar refractivity contribution "))
HAND_NAMES.update(binned_names(
    "PEOE_VSA", MolSurf.chgBins, "Van der Waals surface area of atoms with Gasteiger (PEOE) partial charge "))
HAND_NAMES.update(binned_names(
    "EState_VSA", EState_VSA.estateBins, "Van der Waals surface area of atoms with E-state index "))
HAND_NAMES.update(binned_names(
    "VSA_EState", EState_VSA.vsaBins,
    "Sum of the E-state indices of atoms with van der Waals surface area contribution "))

# Molecular quantum numbers, in the order rdMolDescriptors.MQNs_ returns them (that of the 2009
# paper: atoms, bonds, polarity, topology).
MQN_NAMES = [
    "carbon atoms", "fluorine atoms", "chlorine atoms", "bromine atoms", "iodine atoms",
    "sulfur atoms", "phosphorus atoms", "acyclic nitrogen atoms", "cyclic nitrogen atoms",
    "acyclic oxygen atoms", "cyclic oxygen atoms", "heavy atoms", "acyclic single bonds",
    "acyclic double bonds", "acyclic triple bonds", "cyclic single bonds", "cyclic double bonds",
    "cyclic triple bonds", "rotatable bonds", "H-bond acceptor sites", "H-bond acceptor atoms",
    "H-bond donor sites (hydrogens on N and O)", "H-bond donor atoms", "negative charges",
    "positive charges", "acyclic monovalent nodes", "acyclic divalent nodes",
    "acyclic trivalent nodes", "acyclic tetravalent nodes", "cyclic divalent nodes",
    "cyclic trivalent nodes", "cyclic tetravalent nodes", "3-membered rings", "4-membered rings",
    "5-membered rings", "6-membered rings", "7-membered rings", "8-membered rings",
    "9-membered rings", "rings of 10 or more atoms", "atoms shared by fused rings",
    "bonds shared by fused rings",
]

# CalcAUTOCORR2D: four kinds x six atomic properties x lags 1 to 8, in this order. The centred
# Moreau-Broto value adds the absolute values of the centred products.
AUTOCORR_KINDS = [
    "Moreau-Broto autocorrelation (log)",
    "centred Moreau-Broto autocorrelation (absolute products)",
    "Moran autocorrelation",
    "Geary autocorrelation",
]
AUTOCORR_PROPERTIES = [
    "relative atomic mass",
    "relative van der Waals volume",
    "relative Sanderson electronegativity",
    "relative polarizability",
    "relative ionization potential",
    "intrinsic state",
]


def clean(text):
    return " ".join(text.replace("\t", " ").replace("\r", " ").replace("\n", " ").split())


def docstring_name(function):
    lines = [line.strip() for line in (function.__doc__ or "").strip().splitlines()]
    return lines[0] if lines else ""


def descriptor_columns():
    """(symbol, full name, function of the molecule giving a list of values) per group."""
    groups = []
    for symbol, function in Descriptors.descList:
        name = HAND_NAMES.get(symbol) or docstring_name(function)
        if not name or "(Mol)" in name or name.startswith("From equations"):
            name = symbol
        groups.append(([symbol], [clean(name)], lambda mol, f=function: [f(mol)]))
    groups.append(
        (
            ["MQN%d" % (i + 1) for i in range(42)],
            ["Molecular quantum number %d: %s" % (i + 1, n) for i, n in enumerate(MQN_NAMES)],
            lambda mol: list(rdMolDescriptors.MQNs_(mol)),
        )
    )
    autocorr_names = [
        "2D %s, lag %d, %s" % (kind, lag, prop)
        for kind in AUTOCORR_KINDS
        for prop in AUTOCORR_PROPERTIES
        for lag in range(1, 9)
    ]
    groups.append(
        (
            ["AUTOCORR2D_%d" % (i + 1) for i in range(192)],
            autocorr_names,
            lambda mol: list(rdMolDescriptors.CalcAUTOCORR2D(mol)),
        )
    )
    return groups


def text_of(value):
    """The table field of one value; missing when it failed or is not finite."""
    if value is None:
        return ""
    if isinstance(value, (bool, np.bool_)):
        return "1" if value else "0"
    if isinstance(value, (int, np.integer)):
        return str(int(value))
    value = float(value)
    return repr(value) if math.isfinite(value) else ""


def molecule_rows(smiles_path):
    with open(smiles_path, encoding="ascii") as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 2:
                yield fields[1], fields[0]


def write_table(smiles_path, table_path, names_path):
    RDLogger.DisableLog("rdApp.*")
    groups = descriptor_columns()
    symbols = [s for group in groups for s in group[0]]
    names = [n for group in groups for n in group[1]]
    assert len(set(symbols)) == len(symbols)
    molecules = skipped = 0
    with open(table_path, "w", encoding="ascii", newline="\n") as out:
        out.write("\t".join(["NSC"] + symbols) + "\n")
        for ident, smiles in molecule_rows(smiles_path):
            mol = Chem.MolFromSmiles(smiles)
            if mol is None:
                skipped += 1
                continue
            fields = [ident]
            for group_symbols, _, compute in groups:
                try:
                    values = compute(mol)
                except Exception:  # a failing descriptor is a missing value
                    values = [None] * len(group_symbols)
                if len(values) != len(group_symbols):
                    values = [None] * len(group_symbols)
                fields.extend(text_of(v) for v in values)
            out.write("\t".join(fields) + "\n")
            molecules += 1
    with open(names_path, "w", encoding="utf-8", newline="\n") as out:
        for symbol, name in zip(symbols, names):
            out.write("%s\t%s\n" % (symbol, name))
    return molecules, skipped, len(symbols)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--smiles", default=os.path.join(RDConfig.RDDataDir, "NCI", "first_5K.smi"))
    parser.add_argument("--build-tool", default=os.path.join(REPO, "build", "dev", "bin", "tessaly-build"))
    parser.add_argument("--out", required=True)
    parser.add_argument("--keep-table", metavar="DIR", help="also keep the table and names here")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as work:
        where = args.keep_table or work
        os.makedirs(where, exist_ok=True)
        table = os.path.join(where, "nci_descriptors.tsv")
        names = os.path.join(where, "nci_names.tsv")
        molecules, skipped, columns = write_table(args.smiles, table, names)
        print("%d molecules (%d did not parse), %d descriptors" % (molecules, skipped, columns),
              file=sys.stderr)
        program = "RDKit %s (Descriptors.descList, MQNs, 2D autocorrelations)" % rdBase.rdkitVersion
        subprocess.run([args.build_tool, table, "--out", args.out, "--names", names,
                        "--source-program", program], check=True)
        # The main window links to the public browser of the database the molecules come from.
        with open(os.path.join(args.out, "about.txt"), "a", encoding="utf-8") as about:
            about.write("link = https://cactus.nci.nih.gov/ncidb2.2/\n"
                        "link text = Link to Enhanced NCI database browser\n")


if __name__ == "__main__":
    main()
