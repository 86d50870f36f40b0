#!/usr/bin/env bash
# Formats every C++ file of the repository as .clang-format says, or with --check only lists
# those that differ and fails. Debian 12's clang-format (14): another version formats a few
# constructs differently.
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
case "${1:-}" in
"") ;;
--check) check=true ;;
*)
    echo "usage: $0 [--check]" >&2
    exit 64
    ;;
esac

format=clang-format
command -v clang-format-14 >/dev/null && format=clang-format-14

if [ -e .git ]; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find src tests bench fuzz python tools -name '*.cpp' -o -name '*.h' | sort)
fi

if $check; then
    "$format" --dry-run --Werror "${files[@]}"
    echo "${#files[@]} C++ files formatted as .clang-format says"
else
    "$format" -i "${files[@]}"
fi
