# From molecules to a chosen set of descriptors, as in a notebook: RDKit computes its 2D
# descriptors, Tessaly builds the data folder from the frame and proposes descriptors that stay
# apart. Usage: python3 choose_descriptors.py [SMILES file] [molecules]
import sys

import pandas as pd
import tessaly
from rdkit import Chem
from rdkit.Chem import Descriptors

path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/RDKit/Data/NCI/first_5K.smi"
count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
molecules = {name: m for smiles, name in (line.split()[:2] for line in list(open(path))[:count])
             if (m := Chem.MolFromSmiles(smiles))}
# Ipc is left out: Debian 12's RDKit computes it with a NumPy name that NumPy 1.24 dropped.
descriptors = [(d, f) for d, f in Descriptors.descList if d != "Ipc"]
table = pd.DataFrame({name: {d: f(m) for d, f in descriptors} for name, m in molecules.items()}).T
folder = tessaly.build(table, min_shared=10)
chosen = folder.propose(max_r=0.8, min_entropy=0.3).query("status in ['pinned', 'kept']")
print(chosen[["symbol", "entropy", "reason"]].to_string(index=False))
