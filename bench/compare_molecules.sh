#!/usr/bin/env bash
# Times, alternately, the descriptors of RDKit's 5,000 NCI molecules computed by
# tessaly-build --molecules and by tools/make_nci_data.py (the Python script behind the bundled
# data), each through to the data folder, and tessaly-build writing only its table step; prints
# medians of wall time, CPU time (user + system, children included) and peak memory.
# Usage: bench/compare_molecules.sh [BUILD_DIR] [ROUNDS]   (default build/dev, 3 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
rounds=${2:-3}
tool=$build/bin/tessaly-build
smiles=/usr/share/RDKit/Data/NCI/first_5K.smi
[ -x "$tool" ] || {
    echo "build tessaly-build first (cmake --build --preset dev)" >&2
    exit 1
}
[ -r "$smiles" ] || {
    echo "$smiles is missing (Debian: rdkit-data)" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run: wall seconds, CPU seconds and peak resident kilobytes, from GNU time.
measure() {
    local name=$1
    shift
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || {
        cat "$work/stderr" >&2
        exit 1
    }
    read -r wall user system peak <"$work/time"
    echo "$name $wall $(echo "$user + $system" | bc) $peak" >>"$work/runs"
}

for _ in $(seq "$rounds"); do
    measure tessaly-build "$tool" --molecules "$smiles" --out "$work/cpp" --write-table "$work/cpp.tsv"
    measure make_nci_data.py /usr/bin/python3 tools/make_nci_data.py --smiles "$smiles" \
        --build-tool "$tool" --out "$work/python"
done

/usr/bin/python3 - "$work/runs" "$work/cpp.tsv" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    name, wall, cpu, peak = line.split()
    runs.setdefault(name, []).append((float(wall), float(cpu), int(peak)))
with open(sys.argv[2]) as table:
    columns = len(table.readline().split("\t")) - 1
    rows = sum(1 for _ in table)
print("tessaly-build table: %d molecules x %d descriptors" % (rows, columns))
print("%-18s %10s %10s %12s" % ("program", "wall (s)", "CPU (s)", "peak (MB)"))
medians = {}
for name, values in runs.items():
    wall = statistics.median(v[0] for v in values)
    cpu = statistics.median(v[1] for v in values)
    peak = statistics.median(v[2] for v in values) / 1024
    medians[name] = wall
    print("%-18s %10.2f %10.2f %12.1f" % (name, wall, cpu, peak))
print("wall time ratio make_nci_data.py / tessaly-build: %.1f"
      % (medians["make_nci_data.py"] / medians["tessaly-build"]))
PY
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processor threads"
