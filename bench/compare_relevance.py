#!/usr/bin/python3
"""The set proposed by relevance beside the set proposed by entropy and a plain top-k list.

usage: compare_relevance.py TESSALY_QUERY FOLDER TABLE (--column NAME | --file ACT.csv) [--max-r R]

FOLDER was built from TABLE (tessaly-build --write-table) with an activity. For each set: its
size, its worst pair |r| (the largest |r| of a pair in the folder's minimum and maximum
matrices), and the 5-fold cross-validated R^2 of an ordinary least-squares model of the
activity on the set (columns standardized, missing values replaced by the column mean). The
top-k list takes the k descriptors of largest |r| with the activity over the whole table. With
--k K the sets are cut to the first K each proposal keeps (in the order taken), since a plain
linear model of a hundred descriptors on a few hundred molecules only overfits.
"""
import argparse
import subprocess

import numpy as np


def read_table(path):
    with open(path) as f:
        header = f.readline().rstrip("\n").split("\t")
        rows = [line.rstrip("\n").split("\t") for line in f]
    names = [r[0] for r in rows]
    values = np.array([[float(x) if x else np.nan for x in r[1:]] for r in rows])
    return names, header[1:], values


def propose(query, folder, max_r, rank):
    out = subprocess.run([query, "--data", folder, "--propose", "--max-r", str(max_r),
                          "--rank", rank], check=True, capture_output=True, text=True).stdout
    return out.split()


def worst_pair(folder, symbols, chosen):
    index = {s: k for k, s in enumerate(symbols)}
    at = [index[s] for s in chosen]
    worst = 0.0
    for name in ("corrmat_min.txt", "corrmat_max.txt"):
        m = np.loadtxt(f"{folder}/{name}", delimiter="\t")[np.ix_(at, at)]
        np.fill_diagonal(m, 0.0)
        worst = max(worst, float(np.abs(m).max()) if len(at) > 1 else 0.0)
    return worst


def cv_r2(x, y, folds=5, seed=1):
    x = np.where(np.isnan(x), np.nanmean(x, axis=0), x)
    order = np.random.default_rng(seed).permutation(len(y))
    predicted = np.empty_like(y)
    for k in range(folds):
        test = order[k::folds]
        train = np.setdiff1d(order, test)
        mean, sd = x[train].mean(axis=0), x[train].std(axis=0)
        sd[sd == 0] = 1.0
        a = np.column_stack([np.ones(len(train)), (x[train] - mean) / sd])
        coef, *_ = np.linalg.lstsq(a, y[train], rcond=None)
        predicted[test] = np.column_stack([np.ones(len(test)), (x[test] - mean) / sd]) @ coef
    return 1.0 - np.sum((y - predicted) ** 2) / np.sum((y - y.mean()) ** 2)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("query")
    p.add_argument("folder")
    p.add_argument("table")
    p.add_argument("--column")
    p.add_argument("--file")
    p.add_argument("--max-r", type=float, default=0.8)
    p.add_argument("--k", type=int, default=0)
    a = p.parse_args()
    names, columns, values = read_table(a.table)
    if a.column:
        y = values[:, columns.index(a.column)]
    else:
        act = dict(line.strip().split(",")[:2] for line in list(open(a.file))[1:])
        y = np.array([float(act[n]) if n in act else np.nan for n in names])
    keep = ~np.isnan(y)
    y = y[keep]
    with open(f"{a.folder}/properties.txt") as f:
        symbols = [line.split("\t")[1] for line in f.read().splitlines()[1:]]
    x = values[keep][:, [columns.index(s) for s in symbols]]

    relevance = propose(a.query, a.folder, a.max_r, "relevance")
    entropy = propose(a.query, a.folder, a.max_r, "entropy")
    if a.k:
        relevance, entropy = relevance[:a.k], entropy[:a.k]
    r = []
    for k in range(len(symbols)):
        ok = ~np.isnan(x[:, k])
        r.append(abs(np.corrcoef(x[ok, k], y[ok])[0, 1]) if np.std(x[ok, k]) > 0 else 0.0)
    top = [symbols[k] for k in np.argsort(-np.nan_to_num(np.array(r)), kind="stable")]
    top = top[:len(relevance)]
    print("| set | size | worst pair \\|r\\| | CV R^2 |")
    print("|---|---|---|---|")
    first = f", first {a.k}" if a.k else ""
    for label, chosen in ((f"by relevance, R {a.max_r}{first}", relevance),
                          (f"by entropy, R {a.max_r}{first}", entropy),
                          (f"top {len(top)} by \\|r\\| with the activity", top)):
        at = [symbols.index(s) for s in chosen]
        print(f"| {label} | {len(chosen)} | {worst_pair(a.folder, symbols, chosen):.2f} | "
              f"{cv_r2(x[:, at], y):.3f} |")


if __name__ == "__main__":
    main()
