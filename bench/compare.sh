#!/usr/bin/env bash
# Times, in one run on the same generated data folder, the whole tessaly-query process against
# numpy.loadtxt and pandas.read_csv reading the same matrix file, and prints the ratios.
# Usage: bench/compare.sh [N] [BUILD_DIR]   (N descriptors, default 5000; BUILD_DIR default build/dev)
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-5000}
build=${2:-build/dev}
query=$build/bin/tessaly-query
[ -x "$query" ] || {
    echo "build tessaly-query first (cmake --build --preset dev)" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$n" "$work" "$query" <<'PY'
import os, subprocess, sys, time
import numpy as np
import pandas as pd

n, folder, query = int(sys.argv[1]), sys.argv[2], sys.argv[3]
rng = np.random.default_rng(42)
# A symmetric matrix of 4-decimal values in [-1, 1] with ones on the diagonal.
m = np.round(rng.uniform(-1, 1, size=(n, n)), 4)
m = np.triu(m, 1)
m = m + m.T + np.eye(n)
with open(os.path.join(folder, "properties.txt"), "w", newline="") as f:
    f.write("n\tsymbol\tname\te_min\te_mean\te_max\r\n")
    for i in range(n):
        f.write(f"{i}\tD{i}\tDescriptor {i}\t0.5\t0.5\t0.5\r\n")
matrix = os.path.join(folder, "corrmat_mean.txt")
np.savetxt(matrix, m, fmt="%.4f", delimiter="\t", newline="\r\n")
size_mb = os.path.getsize(matrix) / 1e6

def best_of(runs, fn):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - start)
    return best

def run_query():
    subprocess.run([query, "--data", folder, "--matrix", "mean", "--descriptor", "D0"],
                   check=True, stdout=subprocess.DEVNULL)

t_query = best_of(3, run_query)
t_numpy = best_of(2, lambda: np.loadtxt(matrix, delimiter="\t", dtype=np.float32))
t_pandas = best_of(2, lambda: pd.read_csv(matrix, sep="\t", header=None, dtype=np.float32,
                                          engine="c"))
print(f"matrix: {n} x {n}, {size_mb:.1f} MB")
print(f"tessaly-query (whole process): {t_query * 1000:8.1f} ms  ({size_mb / t_query:7.1f} MB/s)")
print(f"numpy.loadtxt:                 {t_numpy * 1000:8.1f} ms  ({size_mb / t_numpy:7.1f} MB/s)")
print(f"pandas.read_csv:               {t_pandas * 1000:8.1f} ms  ({size_mb / t_pandas:7.1f} MB/s)")
print(f"ratio numpy.loadtxt / tessaly-query:   {t_numpy / t_query:6.2f}  (target >= 4)")
print(f"ratio pandas.read_csv / tessaly-query: {t_pandas / t_query:6.2f}")
PY
