"""The notebook example of docs/ runs from molecules to a chosen set."""

import importlib.util
import os
import subprocess
import sys
from pathlib import Path

import pytest

EXAMPLE = Path(__file__).resolve().parents[2] / "docs" / "examples" / "choose_descriptors.py"
MOLECULES = Path("/usr/share/RDKit/Data/NCI/first_5K.smi")


@pytest.mark.skipif(importlib.util.find_spec("rdkit") is None or not MOLECULES.exists(),
                    reason="needs python3-rdkit and rdkit-data")
def test_example_chooses_descriptors():
    done = subprocess.run([sys.executable, str(EXAMPLE), str(MOLECULES), "150"],
                          capture_output=True, text=True, env=dict(os.environ), check=False)
    assert done.returncode == 0, done.stderr
    rows = done.stdout.splitlines()[1:]
    assert len(rows) >= 5
    assert all("redundancy below 0.8000 with every descriptor kept before it" in row
               for row in rows[1:])
