#!/bin/sh
# Makes the Debian package kw_<version>_amd64.deb from a release build of
# its own (build-package/, or BUILD_DIR): the programs optimised and
# stripped, no tests or benchmarks. The package lands in OUT_DIR (default:
# the build directory).
# usage: scripts/package.sh [OUT_DIR [BUILD_DIR]]
set -e
cd "$(dirname "$0")/.."
build=${2:-build-package}
out=${1:-$build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKW_SANITIZE=OFF -DKW_TESTS=OFF \
  -DKW_BENCH=OFF -DKW_FUZZ=OFF
cmake --build "$build"
mkdir -p "$out"
out=$(cd "$out" && pwd)
cd "$build"
cpack -G DEB -B "$out"
