"""Fixtures of the Python module's tests: a small descriptor frame, the data folders that
tessaly.build and tessaly-build make of it, and the command-line tools to compare with.

Run by ctest with PYTHONPATH at the built package and TESSALY_BIN at the built programs."""

import os
import subprocess
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import tessaly

BIN = Path(os.environ.get("TESSALY_BIN", ""))


def run_tool(name, *arguments, check=True):
    """Runs a command-line tool of the build; its standard output, error and status."""
    done = subprocess.run([str(BIN / name), *map(str, arguments)], capture_output=True,
                          text=True, check=False)
    if check and done.returncode != 0:
        raise AssertionError(f"{name} {' '.join(map(str, arguments))}: {done.stderr}")
    return done


def descriptor_frame(rows=80, seed=7):
    """Descriptors that correlate in every way the lists and the proposal tell apart: strongly
    positive and negative pairs, unrelated ones, a constant one, a sparse one, missing values
    and a column of text (the SMILES)."""
    rng = np.random.default_rng(seed)
    base = rng.normal(size=rows)
    other = rng.normal(size=rows)
    frame = pd.DataFrame({
        "SMILES": [f"C{'C' * (i % 7)}O" for i in range(rows)],
        "MolWt": 100 + 20 * base,
        "HeavyAtoms": np.round(7 + 1.4 * base + 0.2 * rng.normal(size=rows)),
        "LogP": -base + 0.1 * rng.normal(size=rows),
        "TPSA": 40 + 10 * other,
        "Rings": rng.integers(0, 4, size=rows),
        "Charge": np.zeros(rows),
        "Halogens": np.where(rng.random(rows) < 0.9, np.nan, 1.0),
        "Noise": rng.normal(size=rows),
    }, index=pd.Index([f"mol{i}" for i in range(rows)], name="molecule"))
    frame.loc[frame.index[3], "TPSA"] = np.nan
    return frame


@pytest.fixture(scope="session")
def frame():
    return descriptor_frame()


def write_table(frame, path):
    """The frame as tessaly-build reads a table: tab-separated, the index first, missing
    values empty, every float in its shortest exact form."""
    frame.to_csv(path, sep="\t", index=True, na_rep="")
    return path


@pytest.fixture(scope="session")
def built(frame, tmp_path_factory):
    """The frame built by tessaly.build and by tessaly-build from the same values."""
    scratch = tmp_path_factory.mktemp("built")
    table = write_table(frame, scratch / "table.tsv")
    run_tool("tessaly-build", table, "--out", scratch / "cli", "--min-shared", "10", "--quiet")
    folder = tessaly.build(frame, scratch / "python", min_shared=10)
    return folder, scratch / "cli"
