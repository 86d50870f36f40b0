#!/usr/bin/env bash
# Times, alternately, the descriptors of RDKit's 5,000 NCI molecules computed by
# tessaly-build --molecules, by an earlier tessaly-build given with --baseline (a copy of the
# binary of the build compared with), and by tools/make_nci_data.py (the Python script behind the
# bundled data), each through to the data folder, and RDKit's Python descriptor list alone
# (every function of Descriptors.descList on every molecule, SMILES read); prints medians of wall time, CPU time (user +
# system, children included) and peak memory, molecules per second, and whether the two
# tessaly-build tables are the same bytes.
# Usage: bench/compare_molecules.sh [--baseline TOOL] [--no-python] [BUILD_DIR] [ROUNDS]
#        (default build/dev, 3 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
baseline=""
python=1
while [ $# -gt 0 ]; do
    case "$1" in
    --baseline)
        baseline=$2
        shift 2
        ;;
    --no-python)
        python=0
        shift
        ;;
    *) break ;;
    esac
done
build=${1:-build/dev}
rounds=${2:-3}
tool=$build/bin/tessaly-build
smiles=/usr/share/RDKit/Data/NCI/first_5K.smi
[ -x "$tool" ] || {
    echo "build tessaly-build first (cmake --build --preset dev)" >&2
    exit 1
}
[ -z "$baseline" ] || [ -x "$baseline" ] || {
    echo "$baseline: no such program" >&2
    exit 1
}
[ -r "$smiles" ] || {
    echo "$smiles is missing (Debian: rdkit-data)" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of a command: wall and CPU seconds, peak memory.
source bench/measure.sh

# RDKit 2022.09 still uses np.float, which numpy 1.24 removed.
desclist='
import sys
import numpy as np
if not hasattr(np, "float"):
    np.float = float
from rdkit import Chem, RDLogger
from rdkit.Chem import Descriptors
RDLogger.DisableLog("rdApp.*")
for line in open(sys.argv[1]):
    mol = Chem.MolFromSmiles(line.split()[0]) if line.strip() else None
    if mol is not None:
        values = [f(mol) for _, f in Descriptors.descList]
'

for round in $(seq "$rounds"); do
    # The order turns each round, so that neither program always runs after the other.
    if [ $((round % 2)) -eq 1 ] || [ -z "$baseline" ]; then
        order="tessaly-build baseline"
    else
        order="baseline tessaly-build"
    fi
    for name in $order; do
        if [ "$name" = tessaly-build ]; then
            rm -rf "$work/cpp"
            measure tessaly-build "$tool" --molecules "$smiles" --out "$work/cpp" \
                --write-table "$work/cpp.tsv"
        elif [ -n "$baseline" ]; then
            rm -rf "$work/base"
            measure baseline "$baseline" --molecules "$smiles" --out "$work/base" \
                --write-table "$work/base.tsv"
        fi
    done
    if [ "$python" = 1 ]; then
        measure make_nci_data.py /usr/bin/python3 tools/make_nci_data.py --smiles "$smiles" \
            --build-tool "$tool" --out "$work/python"
        measure descList /usr/bin/python3 -c "$desclist" "$smiles"
    fi
done

/usr/bin/python3 - "$work/runs" "$work/cpp.tsv" <<'PY'
import sys
sys.path.insert(0, "bench")
from runs import summaries
runs = summaries(sys.argv[1])
with open(sys.argv[2]) as table:
    columns = len(table.readline().split("\t")) - 1
    rows = sum(1 for _ in table)
print("tessaly-build table: %d molecules x %d descriptors" % (rows, columns))
print("%-18s %10s %10s %12s %12s" % ("program", "wall (s)", "CPU (s)", "peak (MB)", "molecules/s"))
for name, run in runs.items():
    print("%-18s %10.2f %10.2f %12.1f %12.0f" % (name, run.wall, run.cpu, run.peak_mb, rows / run.wall))
print("rounds: %d; wall times of each round:" % len(runs["tessaly-build"].walls))
for name, run in runs.items():
    print("  %-16s %s" % (name, " ".join("%.2f" % wall for wall in run.walls)))
ours = runs["tessaly-build"]
if "baseline" in runs:
    print("baseline / tessaly-build: wall %.2f, CPU %.2f"
          % (runs["baseline"].wall / ours.wall, runs["baseline"].cpu / ours.cpu))
for name in ["make_nci_data.py", "descList"]:
    if name in runs:
        print("%s / tessaly-build: wall %.1f, CPU %.1f"
              % (name, runs[name].wall / ours.wall, runs[name].cpu / ours.cpu))
PY
if [ -n "$baseline" ]; then
    if cmp -s "$work/cpp.tsv" "$work/base.tsv"; then
        echo "descriptor tables: the same bytes"
    else
        echo "descriptor tables: differ"
    fi
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processor threads"
