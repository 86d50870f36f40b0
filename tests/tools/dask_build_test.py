#!/usr/bin/python3
"""A build in shards through tools/dask_build.py equals one build over all the shards.

Usage: dask_build_test.py TESSALY_BUILD DRIVER MOLECULES_DIR serial|dask

Builds a table cut into three shards (datasets spanning shards, missing values, an identifier
column) and, where tessaly-build has RDKit, two molecule files, once whole and once through the
driver: its jobs run one after another (serial), or on a local Dask cluster of two workers. The
folders' files are byte-equal, about.txt but for the lines naming the inputs and the time.
Exits 77 (skipped) only where the Dask cluster cannot start.
"""

import os
import random
import subprocess
import sys
import tempfile

SAME = ["properties.txt", "corrmat_min.txt", "corrmat_mean.txt", "corrmat_max.txt",
        "build-report.tsv"]


def table_rows(count, seed):
    rnd = random.Random(seed)
    rows = []
    for r in range(count):
        series = rnd.choice(["alpha", "beta", "gamma"])
        base = rnd.gauss(0, 1)
        values = []
        for k in range(12):
            v = base * (k % 4 - 1.5) + rnd.gauss(0, 1) * (k + 1) + (1e4 if k == 5 else 0)
            values.append("" if (k == 3 and r % 7 == 0) else "%.6g" % v)
        rows.append(",".join(["m%d" % r, series, "id%d" % (r % 13)] + values))
    return rows


def run(command):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.returncode, done.stdout


def check(ok, what):
    if not ok:
        print("FAIL: " + what)
        sys.exit(1)


def compare(one, merged, differ, extra=()):
    for name in SAME + list(extra):
        with open(os.path.join(one, name), "rb") as a, open(os.path.join(merged, name), "rb") as b:
            check(a.read() == b.read(), "%s differs between %s and %s" % (name, one, merged))

    def about(folder):
        with open(os.path.join(folder, "about.txt")) as f:
            return [line for line in f if line.split(" = ")[0] not in differ]

    check(about(one) == about(merged), "about.txt differs:\n%s\n%s" % (about(one), about(merged)))


def main(build, driver, molecules_dir, mode):
    engine = ["--serial"] if mode == "serial" else ["--workers", "2"]
    with tempfile.TemporaryDirectory() as tmp:
        header = "mol,series,note," + ",".join("D%d" % k for k in range(12))
        rows = table_rows(3000, 7)
        shards = []
        with open(os.path.join(tmp, "whole.csv"), "w") as f:
            f.write("\n".join([header] + rows) + "\n")
        for s in range(3):
            path = os.path.join(tmp, "shard%d.csv" % s)
            with open(path, "w") as f:
                f.write("\n".join([header] + rows[s * 1000:(s + 1) * 1000]) + "\n")
            shards.append(path)
        options = ["--dataset-column", "series", "--bins", "12"]
        status, text = run([build, os.path.join(tmp, "whole.csv"), "--quiet", "--out",
                            os.path.join(tmp, "one")] + options)
        check(status == 0, text)
        status, text = run([sys.executable, driver, "--tessaly-build", build, "--out",
                            os.path.join(tmp, "merged")] + engine + shards + ["--"] + options)
        if status == 77:
            print("skipped: " + text.strip())
            return 77
        check(status == 0, text)
        print(text.strip())
        compare(os.path.join(tmp, "one"), os.path.join(tmp, "merged"), {"table", "tables", "built", "table 1 path"})
        print("table: 3 shards merged equal one build (%s)" % mode)

        # A job that fails stops the build with its message, and leaves no folder.
        status, text = run([sys.executable, driver, "--tessaly-build", build, "--out",
                            os.path.join(tmp, "failed")] + engine +
                           [shards[0], os.path.join(tmp, "gone.csv")] + ["--"] + options)
        check(status == 1 and "gone.csv" in text and "failed" in text, text)
        check(not os.path.exists(os.path.join(tmp, "failed")), "a failed build left a folder")

        # Molecules: two files, a dataset each; only where this tessaly-build has RDKit.
        smiles = open(os.path.join(molecules_dir, "mols.smi")).read().splitlines()
        files = []
        for s, part in enumerate([smiles[1:6], smiles[6:]]):
            path = os.path.join(tmp, "mols%d.smi" % s)
            with open(path, "w") as f:
                f.write("\n".join([smiles[0]] + part) + "\n")
            files.append(path)
        options = ["--min-shared", "3"]
        status, text = run([build, "--molecules"] + files + ["--quiet", "--out",
                                                             os.path.join(tmp, "one-m")] + options)
        if status == 2 and "without it" in text:
            print("molecules: not checked, this tessaly-build has no RDKit")
            return 0
        check(status == 0, text)
        status, text = run([sys.executable, driver, "--tessaly-build", build, "--molecules",
                            "--out", os.path.join(tmp, "merged-m")] + engine + files +
                           ["--"] + options)
        check(status == 0, text)
        compare(os.path.join(tmp, "one-m"), os.path.join(tmp, "merged-m"), {"built"},
                ["skipped-molecules.tsv"])
        print("molecules: 2 shards merged equal one build (%s)" % mode)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[4] not in ("serial", "dask"):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
