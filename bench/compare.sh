#!/usr/bin/env bash
# Times, alternately in one run on the same generated data folder, the whole tessaly-query
# process (one matrix, and all three with --pair) against `cat` of the matrix file,
# numpy.loadtxt and pandas.read_csv reading the same matrix, and prints the medians and ratios.
# Usage: bench/compare.sh [N] [BUILD_DIR] [ROUNDS]
#        (N descriptors, default 5000; BUILD_DIR default build/dev; ROUNDS default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-5000}
build=${2:-build/dev}
rounds=${3:-5}
query=$build/bin/tessaly-query
[ -x "$query" ] || {
    echo "build tessaly-query first (cmake --build --preset dev)" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$n" "$work" "$query" "$rounds" <<'PY'
import os, shutil, statistics, subprocess, sys, time
import numpy as np
import pandas as pd

n, folder, query, rounds = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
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
# The three-matrix load reads three files of the same size.
for other in ("corrmat_min.txt", "corrmat_max.txt"):
    shutil.copyfile(matrix, os.path.join(folder, other))
size_mb = os.path.getsize(matrix) / 1e6

def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)

readers = {
    "tessaly-query, one matrix": lambda: run(
        [query, "--data", folder, "--matrix", "mean", "--descriptor", "D0"]),
    "tessaly-query, three (--pair)": lambda: run([query, "--data", folder, "--pair", "D0", "D1"]),
    "cat FILE > /dev/null": lambda: run(["cat", matrix]),
    "numpy.loadtxt": lambda: np.loadtxt(matrix, delimiter="\t", dtype=np.float32),
    "pandas.read_csv": lambda: pd.read_csv(matrix, sep="\t", header=None, dtype=np.float32,
                                           engine="c"),
}
times = {name: [] for name in readers}
cpu = {name: [] for name in readers}  # the child's user + system time, for the processes
for name, read in readers.items():  # one untimed round brings the files into the page cache
    if name.startswith(("tessaly", "cat")):
        read()
order = list(readers)
for r in range(rounds):
    # Alternately, so that a busy moment weighs on every reader alike; the order turns each round
    # so that no reader always follows the memory-hungry Python readers.
    for name in order[r % len(order):] + order[:r % len(order)]:
        read = readers[name]
        before = os.times()
        start = time.perf_counter()
        read()
        times[name].append(time.perf_counter() - start)
        after = os.times()
        cpu[name].append(after.children_user + after.children_system
                         - before.children_user - before.children_system)
median = {name: statistics.median(t) for name, t in times.items()}
cpu_median = {name: statistics.median(t) for name, t in cpu.items()}

print(f"matrix: {n} x {n}, {size_mb:.1f} MB; medians of {rounds} alternating rounds; "
      f"load average {os.getloadavg()[0]:.2f} on {os.cpu_count()} cores")
for name, t in median.items():
    process_cpu = (f"  CPU {cpu_median[name] * 1000:7.1f} ms" if name.startswith(("tessaly", "cat"))
                   else "")
    print(f"{name + ':':32s} {t * 1000:8.1f} ms  ({size_mb / t:7.1f} MB/s)  "
          f"[min {min(times[name]) * 1000:.1f}, max {max(times[name]) * 1000:.1f}]{process_cpu}")
one = median["tessaly-query, one matrix"]
print(f"ratio numpy.loadtxt / tessaly-query:             {median['numpy.loadtxt'] / one:6.2f}"
      "  (target >= 10)")
print(f"ratio tessaly-query / cat:                       {one / median['cat FILE > /dev/null']:6.2f}"
      "  (target <= 5)")
print(f"ratio three matrices / one matrix (tessaly-query): "
      f"{median['tessaly-query, three (--pair)'] / one:4.2f}  (target < 3)")
print(f"ratio pandas.read_csv / tessaly-query:           {median['pandas.read_csv'] / one:6.2f}")
# On a busy machine wall time waits for the processor; CPU time says what each reader costs.
print(f"CPU time, tessaly-query / cat:                   "
      f"{cpu_median['tessaly-query, one matrix'] / max(cpu_median['cat FILE > /dev/null'], 1e-3):6.2f}")
print(f"CPU time, three matrices / one matrix:           "
      f"{cpu_median['tessaly-query, three (--pair)'] / cpu_median['tessaly-query, one matrix']:6.2f}")
PY
