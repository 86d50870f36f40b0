#!/usr/bin/env bash
# Checks the naming rules of .clang-tidy with Debian's clang-tidy (14) over the sources of src/,
# compiled as build/dev compiles them (its compile_commands.json; configure the dev preset
# first). With a commit, only the sources changed since it, and the sources beside the headers
# changed since it. Any warning fails.
#   tools/tidy.sh [BASE]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/dev

if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy: no $build/compile_commands.json (cmake --preset dev)" >&2
    exit 1
fi

root=$(pwd)
if [ $# -eq 0 ]; then
    what="src/"
    patterns=("^$root/src/")
else
    # A header is checked in the source beside it, or else in one source that includes it.
    sources=$(git diff --name-only --diff-filter=d "$1" -- 'src/*.cpp' 'src/*.h' | while read -r file; do
        if [ "${file%.cpp}" != "$file" ]; then
            echo "$file"
        elif [ -f "${file%.h}.cpp" ]; then
            echo "${file%.h}.cpp"
        else
            grep -rl --include='*.cpp' "#include \"${file#src/}\"" src | head -1 || true
        fi
    done | sort -u)
    if [ -z "$sources" ]; then
        echo "tidy: no source of src/ changed since $1"
        exit 0
    fi
    what="$(echo "$sources" | wc -l) source(s) of src/ changed since $1"
    patterns=()
    for source in $sources; do
        patterns+=("^$root/${source//./\\.}\$")
    done
fi

jobs=$(nproc)
started=$SECONDS
# -quiet: the files without a warning say nothing.
run-clang-tidy -quiet -j "$jobs" -p "$build" "${patterns[@]}" >"$build/tidy.log" 2>&1 || {
    grep -v -e '^[0-9]* warnings\? generated\.$' -e '^$' "$build/tidy.log" >&2 || true
    echo "tidy: naming warnings above (.clang-tidy, docs/coding-guidelines.md)" >&2
    exit 1
}
echo "tidy: $what checked in $((SECONDS - started)) s, no warning"
