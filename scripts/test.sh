#!/bin/sh
# Builds the sanitizer configuration (AddressSanitizer + UBSan) in
# build-asan/ and runs every test. Extra arguments go to ctest.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh test
cmake -S . -B build-asan -G Ninja -DKW_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j "$(nproc)" "$@"
