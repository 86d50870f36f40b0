#!/usr/bin/env bash
# Sets up a Debian 12 machine for Tessaly, builds it and then either starts the program on its
# bundled data ("run") or runs the whole test suite ("test"); "packages" only installs what the
# build and CI need.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES="build-essential cmake ninja-build qt6-base-dev qt6-svg-dev libgl-dev fonts-liberation libeigen3-dev libgtest-dev \
libgmock-dev libbenchmark-dev libcli11-dev clang libclang-rt-14-dev python3 python3-numpy \
librsvg2-bin desktop-file-utils appstream lintian librdkit-dev rdkit-data python3-rdkit libboost-dev \
zlib1g-dev groff-base man-db debhelper dpkg-dev python3-distributed pybind11-dev python3-pybind11 python3-dev \
python3-pandas python3-pytest dh-python python3-pyqt6 libgoogle-perftools-dev ccache clang-format \
clang-tidy libfast-float-dev"

mode=${1:-run}
case "$mode" in
run | test | packages) ;;
*)
    echo "usage: $0 run|test|packages" >&2
    exit 64
    ;;
esac

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $missing
fi
[ "$mode" = packages ] && exit 0

cmake --preset dev
cmake --build --preset dev

if [ "$mode" = run ]; then
    exec build/dev/bin/tessaly
fi

ctest --preset dev
