#!/usr/bin/python3
"""tessaly-build --molecules beside RDKit's own Python module, molecule by molecule.

Usage: compare_with_rdkit.py TESSALY_BUILD FIXTURE_DIR [MOLECULE_FILE...]

Builds from the fixture's SMILES and SD files (and any other files given, such as rdkit-data's
molecule sets) with --write-table, computes every descriptor again through RDKit's Python module
(by the function of Descriptors.descList where that list has the descriptor, its Python-only ones
included, else by the registry, the MQNs and the 2D autocorrelations) and compares the columns,
the molecules kept and every value (Ipc where its polynomial's coefficients are exact). Exits 77
(skipped) where the interpreter has no RDKit.
"""

import math
import os
import subprocess
import sys
import tempfile

try:
    import numpy as np

    if not hasattr(np, "float"):  # RDKit 2022.09 still uses it
        np.float = float
    from rdkit import Chem, RDLogger
    from rdkit.Chem import Descriptors, Fragments, rdMolDescriptors
except ImportError as error:
    print("skipped: this Python has no RDKit (python3-rdkit): %s" % error)
    sys.exit(77)

RDLogger.DisableLog("rdApp.*")


# The C++ registry's names whose descriptor the Python list has under another symbol; tessaly-build
# writes the Python list's symbol.
REGISTRY_SYMBOLS = {
    "exactmw": "ExactMolWt", "amw": "MolWt", "lipinskiHBA": "NOCount", "lipinskiHBD": "NHOHCount",
    "NumHBD": "NumHDonors", "NumHBA": "NumHAcceptors", "NumHeavyAtoms": "HeavyAtomCount",
    "NumRings": "RingCount", "labuteASA": "LabuteASA", "tpsa": "TPSA", "CrippenClogP": "MolLogP",
    "CrippenMR": "MolMR", "hallKierAlpha": "HallKierAlpha", "kappa1": "Kappa1", "kappa2": "Kappa2",
    "kappa3": "Kappa3",
}
REGISTRY_SYMBOLS.update({"chi%d%s" % (n, k): "Chi%d%s" % (n, k) for n in range(5) for k in "vn"})


# The descriptors RDKit computes in Python only, in the table's order (that of the Python list).
PYTHON_ONLY = [
    "MaxEStateIndex", "MinEStateIndex", "MaxAbsEStateIndex", "MinAbsEStateIndex", "qed",
    "NumValenceElectrons", "NumRadicalElectrons", "MaxPartialCharge", "MinPartialCharge",
    "MaxAbsPartialCharge", "MinAbsPartialCharge", "FpDensityMorgan1", "FpDensityMorgan2",
    "FpDensityMorgan3", "BalabanJ", "BertzCT", "Chi0", "Chi1", "Ipc",
]

# Ipc's characteristic polynomial is computed in doubles: past 2^53 its coefficients are rounded,
# by RDKit's matrix products (numpy's) in another order than tessaly-build's, and a value of a
# large molecule may differ widely. Compared only where the coefficients stay exact.
def ipc_is_exact(mol):
    from rdkit.Chem import Graphs

    matrix = Chem.GetDistanceMatrix(mol, 0) == 1
    return max(abs(Graphs.CharacteristicPolynomial(mol, matrix))) < 2.0**53


def expected_columns():
    """(symbols, function of the molecule giving their values) per group, in the table's order.

    A descriptor of the Python list is computed by that list's function, as notebooks do."""
    python = dict(Descriptors.descList)
    python_lower = {symbol.lower() for symbol in python}
    groups = []

    def add(symbol, fallback):
        if symbol in python:
            groups.append(([symbol], lambda m, f=python[symbol]: [f(m)]))
        else:
            assert symbol.lower() not in python_lower, "%s is in the Python list" % symbol
            groups.append(([symbol], fallback))

    for name in rdMolDescriptors.Properties.GetAvailableProperties():
        prop = rdMolDescriptors.Properties([name])
        add(REGISTRY_SYMBOLS.get(name, name), lambda m, p=prop: list(p.ComputeProperties(m)))
    for name in ["NumAromaticCarbocycles", "NumSaturatedCarbocycles", "NumAliphaticCarbocycles",
                 "HeavyAtomMolWt"]:
        add(name, None)
    for name in PYTHON_ONLY:
        add(name, None)
    bcut = ["MWHI", "MWLOW", "CHGHI", "CHGLO", "LOGPHI", "LOGPLOW", "MRHI", "MRLOW"]
    for family, count in [("BCUT2D_", bcut), ("SlogP_VSA", range(1, 13)),
                          ("SMR_VSA", range(1, 11)), ("PEOE_VSA", range(1, 15)),
                          ("EState_VSA", range(1, 12)), ("VSA_EState", range(1, 11))]:
        for part in count:
            add(family + str(part), None)
    groups.append((["MQN%d" % (i + 1) for i in range(42)], lambda m: list(rdMolDescriptors.MQNs_(m))))
    groups.append(
        (
            ["AUTOCORR2D_%d" % (i + 1) for i in range(192)],
            lambda m: list(rdMolDescriptors.CalcAUTOCORR2D(m)),
        )
    )
    seen = set()
    for name, _ in Fragments.fns:  # RDKit's table has fr_sulfone twice: the first counts
        if name not in seen:
            seen.add(name)
            add(name, None)
    return groups


def values_of(groups, mol):
    values = []
    for symbols, fn in groups:
        try:
            got = [float(v) for v in fn(mol)]
        except Exception:
            got = [math.nan] * len(symbols)
        values.extend(v if math.isfinite(v) else math.nan for v in got)
    return values


def smiles_molecules(path):
    """(name, molecule) of each line RDKit reads, by tessaly-build's rules for SMILES files."""
    first = True
    with open(path) as f:
        for number, line in enumerate(f, 1):
            fields = line.rstrip("\r\n").split("\t") if "\t" in line else line.split()
            if not fields or not fields[0].strip():
                continue
            smiles = fields[0].strip()
            name = fields[1].strip() if len(fields) > 1 else ""
            header = first and "smiles" in smiles.lower()
            first = False
            if header:
                continue
            mol = Chem.MolFromSmiles(smiles)
            if mol is not None:
                yield name or "line %d" % number, mol


def sd_molecules(path):
    with open(path) as f:
        records = f.read().split("$$$$\n")
    for number, record in enumerate(records, 1):
        if not record.strip():
            continue
        mol = Chem.MolFromMolBlock(record)
        if mol is not None:
            yield record.split("\n", 1)[0].strip() or "record %d" % number, mol


def read_table(path):
    with open(path) as f:
        header = f.readline().rstrip("\n").split("\t")
        rows = [line.rstrip("\n").split("\t") for line in f]
    return header, rows


def compare(tool, molecule_file, molecules, groups, work):
    out, table = os.path.join(work, "data"), os.path.join(work, "table.tsv")
    subprocess.run(
        [tool, "--molecules", molecule_file, "--out", out, "--splits", "1", "--min-shared", "3",
         "--quiet",
         "--write-table", table],
        check=True, stderr=subprocess.DEVNULL,
    )
    header, rows = read_table(table)
    symbols = [s for group in groups for s in group[0]]
    problems = []
    if header[1:] != symbols:
        problems.append("columns differ: %s" % sorted(set(header[1:]) ^ set(symbols))[:20])
        return problems
    names = [name for name, _ in molecules]
    if [row[0] for row in rows] != names:
        problems.append("molecules differ: %s beside %s" % ([row[0] for row in rows], names))
        return problems
    for row, (name, mol) in zip(rows, molecules):
        for symbol, field, want in zip(symbols, row[1:], values_of(groups, mol)):
            got = float(field) if field else math.nan
            if symbol == "Ipc" and not ipc_is_exact(mol):
                continue
            same = (math.isnan(got) and math.isnan(want)) or math.isclose(
                got, want, rel_tol=1e-12, abs_tol=1e-12)
            if not same:
                problems.append("%s %s: %r, RDKit's Python gives %r" % (name, symbol, field, want))
    print("%s: %d molecules x %d descriptors compared" % (os.path.basename(molecule_file), len(rows), len(symbols)))
    return problems


def main():
    tool, fixtures = sys.argv[1], sys.argv[2]
    groups = expected_columns()
    problems = []
    names = ["mols.smi", "mols.sdf", "python_list.smi"]
    paths = [os.path.join(fixtures, name) for name in names] + sys.argv[3:]
    for path in paths:
        reader = sd_molecules if path.endswith((".sdf", ".sd")) else smiles_molecules
        with tempfile.TemporaryDirectory() as work:
            problems += compare(tool, path, list(reader(path)), groups, work)
    for problem in problems[:30]:
        print(problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
