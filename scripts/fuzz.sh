#!/bin/sh
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for
# the given number of seconds (default 60) from its seed corpus, all at once.
# Fails when any target finds a crash, a leak or a hang.
set -e
cd "$(dirname "$0")/.."
secs="${1:-60}"
sh scripts/deps.sh test
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKW_FUZZ=ON -DKW_BENCH=OFF \
  -DKW_SDL=OFF -DKW_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz
fuzzers=$(ls build-fuzz/bin/fuzz_* 2>/dev/null || true)
[ -z "$fuzzers" ] && { echo "no fuzz targets"; exit 0; }
pids=""
for f in $fuzzers; do
  name=$(basename "$f" | sed 's/^fuzz_//')
  seeds="fuzz/corpus/$name"
  work="$PWD/build-fuzz/corpus/$name"
  mkdir -p "$work"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/ 2>/dev/null || true
  [ -d "build-asan/fuzz-seeds/$name" ] && cp -r "build-asan/fuzz-seeds/$name"/. "$work"/ || true
  "$f" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$PWD/build-fuzz/$name-" \
     "$work" >"build-fuzz/$name.log" 2>&1 &
  pids="$pids $!:$name"
done
status=0
for p in $pids; do
  pid=${p%%:*}; name=${p#*:}
  if wait "$pid"; then echo "fuzz $name: ok"; else echo "fuzz $name: FAILED"; tail -40 "build-fuzz/$name.log"; status=1; fi
done
exit $status
