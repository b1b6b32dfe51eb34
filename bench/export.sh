#!/bin/sh
# Whole-run figures of the batch export (kwat --export): the largest drawing
# the store holds (1000 parts of TTL.LIB, then wires and labels until the
# store is full, on the 3000 x 2000 sheet) and a 500-part one, both drawn
# by bench_make_drawing with the editor's own data-file writer, exported to
# every format. For each: the median wall time and CPU time of the whole
# process over RUNS runs, and its peak resident memory.
#
#   bench/export.sh [bin-dir]      (default: build/bin; KW_BIN also works)
#
# The 500-part PNG export, RelWithDebInfo, one core, on a quiet machine
# (perf stat -r 40 -e task-clock kwat --export o.png PARTS500.KW2):
#   SDL2 and cairo linked:                    23.0 ms CPU, 25.5 ms elapsed
#   loaded only for a window or an SVG / PDF: 15.5 ms CPU, 17.3 ms elapsed
# Of what remains about a third is zlib's deflate, already at level 1 with
# run-length matching (Huffman-only is hardly faster and a quarter larger).
set -eu
BIN=${1:-${KW_BIN:-$(dirname "$0")/../build/bin}}
BIN=$(cd "$BIN" && pwd)
RUNS=${RUNS:-21}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
for f in kwat bench_make_drawing KW.CFG TTL.LIB; do
    [ -e "$BIN/$f" ] || { echo "no $BIN/$f (build the kwat and bench_make_drawing targets)" >&2; exit 1; }
done
cp "$BIN"/KW.CFG "$BIN"/*.LIB "$WORK"/
cd "$WORK"
"$BIN"/bench_make_drawing . 1000 LARGEST.KW2
"$BIN"/bench_make_drawing . 500 PARTS500.KW2

# Runs kwat RUNS times with os.wait4, which reports each child's CPU time
# to the microsecond and its peak resident memory.
cat >measure.py <<'PY'
import os, statistics, subprocess, sys, time
runs, kwat, out, args = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4:]
walls, cpus, peak = [], [], 0
for _ in range(runs):
    start = time.perf_counter()
    p = subprocess.Popen([kwat, "--export", out] + args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    walls.append(time.perf_counter() - start)
    if status != 0:
        sys.exit("kwat --export %s %s failed" % (out, " ".join(args)))
    cpus.append(ru.ru_utime + ru.ru_stime)
    peak = max(peak, ru.ru_maxrss)
print("%-26s %-10s wall %6.1f ms  cpu %6.1f ms  peak %6d KB  %8d bytes" % (
    " ".join(args), out, 1000 * statistics.median(walls), 1000 * statistics.median(cpus), peak,
    os.path.getsize(out)))
PY
run() { python3 measure.py "$RUNS" "$BIN/kwat" "$@"; }

command -v python3 >/dev/null 2>&1 || { echo "needs python3" >&2; exit 1; }
echo "median of $RUNS runs each"
for d in PARTS500.KW2 LARGEST.KW2; do
    run out.bid "$d"
    run out.png "$d"
    run zoom0.png --zoom 0 "$d"
    run zoom1.png --zoom 1 "$d"
    run zoom2.png --zoom 2 "$d"
    run out.svg "$d"
    run out.pdf "$d"
done
