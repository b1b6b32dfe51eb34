#!/bin/sh
# Whole-run figures of the editor:
#  1. start-up time: from exec to the first idle poll, with the example
#     drawing on the command line. A headless run with an empty script ends
#     when the editor first waits for input, so the wall time of such a run
#     is start-up plus exit. The banner's 1000 ms pause runs on the headless
#     virtual clock and costs nothing here. Rows (bench/whole_run.py, medians
#     of RUNS runs taken round after round), each as a ratio to the run
#     without the 16-dot font:
#       - with the font (/usr/share/unifont/unifont_jp.hex) and its index
#         already in the cache directory, as on every start but the first;
#       - with the font and no cache directory (no HOME, no
#         XDG_CACHE_HOME), so every start reads the whole file to index it,
#         as the first start does.
#  2. idle CPU: the editor in its SDL window under Xvfb, left alone for 10 s,
#     as CPU seconds used per wall second.
#
#   bench/startup.sh [bin-dir]      (default: build/bin; KW_BIN also works)
#
# Measure a release build (-DCMAKE_BUILD_TYPE=Release) in its own build
# directory, not the sanitizer one.
set -eu
BIN=${1:-${KW_BIN:-$(dirname "$0")/../build/bin}}
BIN=$(cd "$BIN" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
RUNS=${RUNS:-21}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
command -v python3 >/dev/null 2>&1 || { echo "needs python3" >&2; exit 1; }

cp "$BIN"/KW.CFG "$BIN"/*.LIB "$BIN"/EXAMPLE.KW2 "$WORK"/
: >"$WORK"/empty.txt
cd "$WORK"

# --- 1. start-up to the first idle poll -----------------------------------
K="$BIN/kwat --headless --script empty.txt"
FONT=/usr/share/unifont/unifont_jp.hex
T=$(printf '\t')
{
    echo "without the 16-dot font${T}-${T}3${T}$K --font16 '' EXAMPLE.KW2"
    if [ -r "$FONT" ]; then
        # The first start makes the index; the rows after it find it.
        XDG_CACHE_HOME="$WORK/cache" $K EXAMPLE.KW2 >/dev/null 2>&1 || true
        echo "with the font, index cached${T}without the 16-dot font${T}3${T}XDG_CACHE_HOME=$WORK/cache $K EXAMPLE.KW2"
        echo "with the font, no cache dir${T}without the 16-dot font${T}3${T}XDG_CACHE_HOME= HOME= $K EXAMPLE.KW2"
    else
        echo "no $FONT: the rows with the font are left out" >&2
    fi
} | python3 "$HERE"/whole_run.py "$RUNS"

# --- 2. idle CPU in the SDL host ------------------------------------------
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "idle CPU: skipped (no Xvfb)"
    exit 0
fi
DISP=:$(( ($$ % 400) + 100 ))
Xvfb "$DISP" -screen 0 1024x768x24 >/dev/null 2>&1 &
XPID=$!
sleep 1
DISPLAY=$DISP SDL_AUDIODRIVER=dummy "$BIN"/kwat EXAMPLE.KW2 </dev/null >/dev/null 2>&1 &
KPID=$!
sleep 2   # past the start-up banner
ticks() { awk '{print $14 + $15}' "/proc/$KPID/stat"; }
t0=$(ticks)
sleep 10
t1=$(ticks)
hz=$(getconf CLK_TCK)
kill "$KPID" 2>/dev/null || true
wait "$KPID" 2>/dev/null || true
kill "$XPID" 2>/dev/null || true
wait "$XPID" 2>/dev/null || true
awk -v a="$t0" -v b="$t1" -v hz="$hz" \
    'BEGIN { printf "idle CPU over 10 s: %.2f s (%.1f%% of one core)\n", (b - a) / hz, (b - a) / hz * 10 }'
