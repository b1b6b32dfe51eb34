#!/bin/sh
# Whole-run figures of the editor:
#  1. start-up time: from exec to the first idle poll, with the example
#     drawing on the command line. A headless run with an empty script ends
#     when the editor first waits for input, so the wall time of such a run
#     is start-up plus exit. The banner's 1000 ms pause runs on the headless
#     virtual clock and costs nothing here.
#  2. idle CPU: the editor in its SDL window under Xvfb, left alone for 10 s,
#     as CPU seconds used per wall second.
#
#   bench/startup.sh [bin-dir]      (default: build/bin; KW_BIN also works)
set -eu
BIN=${1:-${KW_BIN:-$(dirname "$0")/../build/bin}}
BIN=$(cd "$BIN" && pwd)
RUNS=${RUNS:-20}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

cp "$BIN"/KW.CFG "$BIN"/*.LIB "$BIN"/EXAMPLE.KW2 "$WORK"/
: >"$WORK"/empty.txt
cd "$WORK"

# --- 1. start-up to the first idle poll -----------------------------------
i=0
start=$(date +%s%N)
while [ $i -lt "$RUNS" ]; do
    status=0
    "$BIN"/kwat --headless --script empty.txt EXAMPLE.KW2 >/dev/null 2>&1 || status=$?
    if [ "$status" -ne 3 ]; then
        echo "kwat ended with $status before waiting for input" >&2
        exit 1
    fi
    i=$((i + 1))
done
end=$(date +%s%N)
echo "start-up to first idle poll: $(( (end - start) / RUNS / 1000 )) us per run ($RUNS runs)"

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
