#!/bin/sh
# Whole-run figures of the batch export (kwat --export), each row as a ratio
# to a floor measured in the same run, medians of RUNS whole-process runs
# taken round after round (bench/whole_run.py):
#
#  - an empty drawing exported as the printed PNG, against a process that
#    does nothing (/bin/true): what starting the program costs;
#  - the sheet as the screen draws it (--zoom 0, 1, 2) against the printed
#    PNG of the same drawing;
#  - SVG and PDF against the same export of the empty drawing.
#
# The drawings, on the 3000 x 2000 sheet, are made by bench_make_drawing with
# the editor's own data-file writer: EMPTY (nothing on it), PARTS500 (500
# parts of TTL.LIB with a wire each and a label on every second) and LARGEST
# (1000 parts, then wires and labels until the store is full). The sizes of
# the files written close the table.
#
#   bench/export.sh [bin-dir]      (default: build/bin; KW_BIN also works)
#
# Measure a release build (-DCMAKE_BUILD_TYPE=Release) in its own build
# directory: the sanitizer build is many times slower and its figures say
# nothing about the program's.
#
# The runs work in a directory made by mktemp, under $TMPDIR when that is
# set: every picture is synced to its disk before it replaces the last, so
# on a disk the small exports are mostly that wait; TMPDIR=/dev/shm shows
# the program's own time.
set -eu
BIN=${1:-${KW_BIN:-$(dirname "$0")/../build/bin}}
BIN=$(cd "$BIN" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
RUNS=${RUNS:-21}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
command -v python3 >/dev/null 2>&1 || { echo "needs python3" >&2; exit 1; }
for f in kwat bench_make_drawing KW.CFG TTL.LIB; do
    [ -e "$BIN/$f" ] || { echo "no $BIN/$f (build the kwat and bench_make_drawing targets)" >&2; exit 1; }
done
cp "$BIN"/KW.CFG "$BIN"/*.LIB "$WORK"/
cd "$WORK"
"$BIN"/bench_make_drawing . 0 EMPTY.KW2
"$BIN"/bench_make_drawing . 500 PARTS500.KW2
"$BIN"/bench_make_drawing . 1000 LARGEST.KW2

K="$BIN/kwat --export"
T=$(printf '\t')
{
    echo "empty process${T}-${T}0${T}true"
    echo "empty .png${T}empty process${T}0${T}$K empty.png EMPTY.KW2"
    echo "empty .bid${T}empty process${T}0${T}$K empty.bid EMPTY.KW2"
    echo "empty --zoom 0${T}empty .png${T}0${T}$K empty0.png --zoom 0 EMPTY.KW2"
    echo "empty .svg${T}empty .png${T}0${T}$K empty.svg EMPTY.KW2"
    echo "empty .pdf${T}empty .png${T}0${T}$K empty.pdf EMPTY.KW2"
    for d in PARTS500 LARGEST; do
        echo "$d .bid${T}empty .bid${T}0${T}$K $d.bid $d.KW2"
        echo "$d .png${T}empty .png${T}0${T}$K $d.png $d.KW2"
        for z in 0 1 2; do
            echo "$d --zoom $z${T}$d .png${T}0${T}$K $d-$z.png --zoom $z $d.KW2"
        done
        echo "$d .svg${T}empty .svg${T}0${T}$K $d.svg $d.KW2"
        echo "$d .pdf${T}empty .pdf${T}0${T}$K $d.pdf $d.KW2"
    done
} | python3 "$HERE"/whole_run.py "$RUNS"
echo "bytes written:"
for f in empty.png empty0.png PARTS500.png PARTS500-0.png PARTS500-1.png PARTS500-2.png \
         LARGEST.png LARGEST-0.png LARGEST-1.png LARGEST-2.png PARTS500.svg PARTS500.pdf \
         LARGEST.svg LARGEST.pdf; do
    printf '  %-16s %9d\n' "$f" "$(wc -c <"$f")"
done
