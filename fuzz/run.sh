#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a bounded time on a copy of its seed corpus.
# Fails on the first finding; the reproducer is left in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

mkdir -p build/fuzz/findings
status=0
for target in build/fuzz/bin/fuzz_*; do
    name=$(basename "$target")
    seeds=fuzz/corpus/${name#fuzz_}
    work=build/fuzz/corpus/${name#fuzz_}
    mkdir -p "$work"
    log=build/fuzz/$name.log
    if "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix=build/fuzz/findings/"$name"- "$work" "$seeds" >"$log" 2>&1; then
        echo "$name: $(grep -Eo 'Done [0-9]+ runs' "$log" | tail -1) in ${seconds} s, no finding"
    else
        echo "$name: FINDING"
        tail -n 40 "$log"
        status=1
    fi
done
exit $status
