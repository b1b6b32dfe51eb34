#!/bin/sh
# Builds the programs and their data in build/ (no tests, benchmarks or fuzz
# targets: scripts/test.sh builds those) and starts the editor on the bundled
# example drawing and library. Extra arguments go to kwat (for example
# --scale 2).
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh run
cmake -S . -B build -G Ninja -DKW_TESTS=OFF -DKW_BENCH=OFF -DKW_FUZZ=OFF
cmake --build build
if [ ! -x build/bin/kwat ]; then
  echo "The editor is not built yet; the tools are in build/bin." >&2
  exit 0
fi
cd build/bin
exec ./kwat "$@" EXAMPLE.KW2
