#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and runs what was installed: the programs, the
# viewer's search for its data folder, and the validators of the menu entry and the metadata.
# usage: test_install.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
root=$(realpath "$root")
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
bin="$root/usr/bin"
share="$root/usr/share"
# A user of its own, so no configuration of the machine's user is read.
export HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" QT_QPA_PLATFORM=offscreen

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
expect() { # expect WHAT ACTUAL EXPECTED
    [ "$2" = "$3" ] || fail "$1: got \"$2\", expected \"$3\""
}

for program in tessaly tessaly-build tessaly-query tessaly-plot; do
    expect "$program --version" "$("$bin/$program" --version)" "$program $version"
    [ -s "$share/man/man1/$program.1" ] || fail "no man page for $program"
done

# The first descriptor of the installed folder, whatever the names of its build.
first=$(sed -n 2p "$share/tessaly/data/properties.txt" | cut -f2)
out=$("$bin/tessaly-query" --data "$share/tessaly/data" --matrix mean --descriptor "$first" --pos 0.99)
expect "tessaly-query's first line" "$(printf '%s\n' "$out" | head -1)" "[positive]"
expect "tessaly-query's lists" "$(printf '%s\n' "$out" | grep -c '^\[')" "3"

# The installed folder keeps its evidence: tessaly-plot draws from it without a display.
second=$(sed -n 3p "$share/tessaly/data/properties.txt" | cut -f2)
"$bin/tessaly-plot" --data "$share/tessaly/data" --pair "$first" "$second" --plot "$root/pair.png" \
    --size 320x240
[ -s "$root/pair.png" ] || fail "tessaly-plot wrote no picture"

# No data beside the installed viewer: it reads the shared folder.
expect "installed viewer's data folder" "$("$bin/tessaly" --print-data-folder)" \
    "$share/tessaly/data/"

desktop-file-validate "$share/applications/"*.desktop
appstreamcli validate --no-net "$share/metainfo/"*.metainfo.xml >/dev/null ||
    appstreamcli validate --no-net "$share/metainfo/"*.metainfo.xml
grep -q "<release version=\"$version\"" "$share/metainfo/"*.metainfo.xml ||
    fail "the metadata names no release $version"
icon=$(sed -n 's/^Icon=//p' "$share/applications/"*.desktop)
for size in scalable/apps/$icon.svg 16x16/apps/$icon.png 48x48/apps/$icon.png 256x256/apps/$icon.png; do
    [ -s "$share/icons/hicolor/$size" ] || fail "no icon $size"
done
echo "installed and checked in $root"
