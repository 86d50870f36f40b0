#!/usr/bin/env bash
# The hand-written man pages: each renders without a single warning (as man and lintian render
# it), has the usual sections, and names every option its program's --help lists and every row
# of its option table (as OPTION_NAMES prints them: "PROGRAM OPTION" a line).
# usage: test_man_pages.sh MAN_DIR BIN_DIR OPTION_NAMES
set -euo pipefail
man_dir=$1
bin=$2
option_names=$3
# Only the usage text matters here, not what Qt leaves allocated in a sanitizer build.
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

for program in tessaly tessaly-query tessaly-build tessaly-plot; do
    page=$man_dir/$program.1
    warnings=$(groff -ww -z -man -Tutf8 "$page" 2>&1)
    [ -z "$warnings" ] || fail "$page: groff says: $warnings"
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: man says: $warnings"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT '"EXIT STATUS"' EXAMPLES \
        '"SEE ALSO"'; do
        grep -qx "\.SH $section" "$page" || fail "$page: no section $section"
    done
    # Options are written with escaped hyphens in roff: --out is \-\-out.
    for option in $("$bin/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        grep -qF -- "${option//-/\\-}" "$page" || fail "$page: $option of --help is not described"
    done
done
while read -r program option; do
    grep -qF -- "${option//-/\\-}" "$man_dir/$program.1" ||
        fail "$man_dir/$program.1: $option of the option table is not described"
done < <("$option_names")
[ "$status" -eq 0 ] && echo "man pages checked in $man_dir"
exit "$status"
