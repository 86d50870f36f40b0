#!/usr/bin/python3
"""From a descriptor frame in a notebook to a set of descriptors that stay apart: tessaly.build
and propose beside caret's findCorrelation (R) and the usual pandas recipe, on the same table.

The table is RDKit's 2D descriptors of its 5,000 NCI molecules, computed once by
tessaly-build --molecules --write-table. Each way starts from the table in memory (a pandas
frame, an R data frame) and ends with the chosen symbols, at |r| below 0.9:

  tessaly   tessaly.build(frame) (four round-robin datasets) then folder.propose(0.9)
  pandas    frame.corr().abs(), the upper triangle, and every column with a value > 0.9 dropped
  caret     findCorrelation(cor(x, use = "pairwise.complete.obs"), cutoff = 0.9) after the
            constant columns are removed and the correlations cor cannot give (pairs constant
            where both have values) are set to 0: findCorrelation refuses NA

Then each set is checked against the four datasets: the pairs it keeps whose |r| reaches 0.9 in
some dataset (the worst case over the datasets that Tessaly's minimum and maximum matrices
hold). Prints wall times (the best of ROUNDS for each), set sizes and those pairs.

Usage: PYTHONPATH=build/dev/python /usr/bin/python3 bench/compare_notebook.py [BUILD_DIR] [ROUNDS]
Needs Debian's python3-pandas, python3-rdkit's data (rdkit-data) and, for caret, r-cran-caret.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import warnings

import numpy as np
import pandas as pd

build = sys.argv[1] if len(sys.argv) > 1 else "build/dev"
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
sys.path.insert(0, os.path.join(build, "python"))
import tessaly  # noqa: E402

SMILES = "/usr/share/RDKit/Data/NCI/first_5K.smi"
CUTOFF = 0.9

CARET = r"""
suppressPackageStartupMessages(library(caret))
x <- read.delim(commandArgs(TRUE)[1], row.names = 1, check.names = FALSE)
runs <- as.integer(commandArgs(TRUE)[2])
best <- Inf
for (i in seq_len(runs)) {
  started <- proc.time()[["elapsed"]]
  varying <- x[, vapply(x, function(v) isTRUE(sd(v, na.rm = TRUE) > 0), logical(1))]
  r <- cor(varying, use = "pairwise.complete.obs")
  r[is.na(r)] <- 0  # pairs constant where both have values
  drop <- findCorrelation(r, cutoff = %s)
  kept <- colnames(varying)[-drop]
  best <- min(best, proc.time()[["elapsed"]] - started)
}
cat(best, "\n", sep = "")
cat(kept, sep = "\n")
"""


def pandas_recipe(frame):
    corr = frame.corr().abs()
    upper = corr.where(np.triu(np.ones(corr.shape, dtype=bool), k=1))
    drop = [c for c in upper.columns if (upper[c] > CUTOFF).any()]
    return [c for c in frame.columns if c not in drop]


def tessaly_way(frame, out):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", tessaly.BuildWarning)  # told once by tessaly-build
        folder = tessaly.build(frame, out)
    rows = folder.propose(CUTOFF)
    return list(rows[rows.status == "kept"].symbol)


def best_of(function, *arguments):
    best, result = float("inf"), None
    for _ in range(rounds):
        started = time.perf_counter()
        result = function(*arguments)
        best = min(best, time.perf_counter() - started)
    return best, result


def pairs_above(chosen, folder):
    """The pairs of chosen whose |r| reaches the cutoff in some dataset; descriptors the
    build dropped (constant or sparse in every dataset) have no figures and are left out."""
    index = {s: i for i, s in enumerate(folder.symbols)}
    at = [index[s] for s in chosen if s in index]
    worst = np.maximum(np.abs(folder.matrix("min")), np.abs(folder.matrix("max")))
    worst = np.maximum(worst, worst.T)[np.ix_(at, at)]
    return int(np.count_nonzero(np.triu(worst >= np.float32(CUTOFF), k=1)))


def main():
    work = tempfile.mkdtemp(prefix="tessaly-bench-")
    try:
        table = os.path.join(work, "table.tsv")
        subprocess.run([os.path.join(build, "bin", "tessaly-build"), "--molecules", SMILES,
                        "--out", os.path.join(work, "molecules"), "--write-table", table,
                        "--quiet"], check=True)
        frame = pd.read_csv(table, sep="\t", index_col=0)
        print(f"table: {frame.shape[0]} molecules x {frame.shape[1]} descriptors, "
              f"cutoff |r| < {CUTOFF}, best of {rounds}")
        results = {
            "tessaly.build + propose": best_of(tessaly_way, frame, os.path.join(work, "data")),
            "pandas recipe": best_of(pandas_recipe, frame),
        }
        if shutil.which("Rscript"):
            script = os.path.join(work, "caret.R")
            with open(script, "w") as f:
                f.write(CARET % CUTOFF)
            out = subprocess.run(["Rscript", script, table, str(rounds)], check=True,
                                 capture_output=True, text=True,
                                 env=dict(os.environ, TZ="UTC")).stdout.split("\n")
            results["caret findCorrelation"] = (float(out[0]), [s for s in out[1:] if s])
        judge = tessaly.open(os.path.join(work, "data"))
        own = results["tessaly.build + propose"][0]
        print(f"{'way':<26} {'wall (s)':>9} {'x tessaly':>10} {'kept':>6} {'pairs >= cutoff':>16}")
        for name, (seconds, chosen) in results.items():
            print(f"{name:<26} {seconds:>9.3f} {seconds / own:>10.1f} {len(chosen):>6} "
                  f"{pairs_above(chosen, judge):>16}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
