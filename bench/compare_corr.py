#!/usr/bin/python3
"""Sets tessaly-build's correlation step beside numpy.corrcoef and pandas.DataFrame.corr.

Runs bench/bench_build (55,000 molecules x 735 descriptors, generated), which also writes the
parsed table as raw float64 for numpy, then times numpy.corrcoef on the whole table and on the
same four round-robin datasets, and pandas.DataFrame.corr (pairwise-complete, as tessaly-build)
on one of those datasets. Prints the reading speed and the correlation times.

Usage: /usr/bin/python3 bench/compare_corr.py [BUILD_DIR]   (default build/dev)

numpy is Debian's python3-numpy on OpenBLAS (libopenblas0-pthread) with all cores. Its run
drops OPENBLAS_CORETYPE and OPENBLAS_L2_SIZE from the environment (in that run only), so
OpenBLAS picks its kernels for this processor as it would on a user's machine.
"""

import json
import os
import subprocess
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MOLECULES, DESCRIPTORS, DATASETS = 55000, 735, 4

NUMPY_TIMING = r"""
import sys, time
import numpy as np
path, rows, cols, datasets, runs = sys.argv[1], *map(int, sys.argv[2:6])
x = np.fromfile(path, dtype=np.float64).reshape(rows, cols)
def best(fn):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return min(times)
whole = best(lambda: np.corrcoef(x, rowvar=False))
split = best(lambda: [np.corrcoef(x[d::datasets], rowvar=False) for d in range(datasets)])
print(whole, split)
"""

PANDAS_TIMING = r"""
import sys, time
import numpy as np
import pandas as pd
path, rows, cols, datasets = sys.argv[1], *map(int, sys.argv[2:5])
x = np.fromfile(path, dtype=np.float64).reshape(rows, cols)
frame = pd.DataFrame(x[0::datasets])
start = time.perf_counter()
frame.corr()
print(time.perf_counter() - start)
"""


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "build", "dev")
    bench = os.path.join(build, "bin", "bench_build")
    if not os.access(bench, os.X_OK):
        sys.exit("build bench_build first (cmake --build --preset dev)")
    with tempfile.TemporaryDirectory() as work:
        dump = os.path.join(work, "table.f64")
        env = dict(os.environ, TESSALY_BENCH_TABLE_DUMP=dump)
        report = subprocess.run(
            [bench, "--benchmark_format=json", "--benchmark_repetitions=3"],
            env=env, check=True, capture_output=True, text=True).stdout
        runs = [b for b in json.loads(report)["benchmarks"] if b.get("run_type") == "iteration"]
        read = max(b["bytes_per_second"] for b in runs if b["name"].startswith("BM_ReadTable"))
        correlate = [b for b in runs if b["name"].startswith("BM_Correlate")]
        ours = min(b["real_time"] for b in correlate) / 1000.0
        kernel = correlate[0].get("label", "")

        numpy_env = {k: v for k, v in os.environ.items()
                     if k not in ("OPENBLAS_CORETYPE", "OPENBLAS_L2_SIZE")}
        out = subprocess.run(
            ["/usr/bin/python3", "-c", NUMPY_TIMING, dump, str(MOLECULES), str(DESCRIPTORS),
             str(DATASETS), "3"],
            env=numpy_env, check=True, capture_output=True, text=True).stdout.split()
        whole, split = float(out[0]), float(out[1])
        pandas_one = float(subprocess.run(
            ["/usr/bin/python3", "-c", PANDAS_TIMING, dump, str(MOLECULES), str(DESCRIPTORS),
             str(DATASETS)],
            check=True, capture_output=True, text=True).stdout)

    print(f"table: {MOLECULES} molecules x {DESCRIPTORS} descriptors, {DATASETS} datasets")
    print(f"reading (tessaly-build):                 {read / 1e6:8.1f} MB/s   (target >= 300)")
    print(f"correlation, tessaly-build ({kernel}):  {ours:8.3f} s"
          "     (pairwise-complete, min/mean/max of 4 datasets)")
    print(f"numpy.corrcoef, whole table:             {whole:8.3f} s")
    print(f"numpy.corrcoef, the 4 datasets:          {split:8.3f} s")
    print(f"pandas.DataFrame.corr, one dataset:      {pandas_one:8.3f} s")
    print(f"ratio numpy (whole table) / tessaly:     {whole / ours:8.2f}   (target > 1)")
    print(f"ratio pandas (one dataset) / tessaly:    {pandas_one / ours:8.2f}")


if __name__ == "__main__":
    main()
