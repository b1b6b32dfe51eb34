#!/bin/bash
# Drives KiCad's schematic editor under a virtual X server, as a user would,
# to get what KiCad itself makes of a schematic:
#
#   eeschema_run.sh netlist SCHEMATIC.kicad_sch OUT.net
#   eeschema_run.sh erc SCHEMATIC.kicad_sch OUT.rpt [SYMBOL_LIB.kicad_sym...]
#
# netlist: File > Export > Netlist, KiCad's own form, saved as OUT.net.
# erc: Inspect > Electrical Rules Checker, run, report saved as OUT.rpt; the
# symbol libraries given are put in the project's library table.
# eeschema runs with a private home whose settings skip the first-run
# questions. Every wait is bounded and ends as soon as its window or file is
# there. Exit status 0 when OUT was written.
set -u
mode=$1 sch=$(realpath "$2") out=$3
shift 3
work=$(mktemp -d /tmp/kw_eeschema_XXXXXX)
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
cfg=$XDG_CONFIG_HOME/kicad/6.0
mkdir -p "$cfg"
echo '(sym_lib_table)' >"$cfg/sym-lib-table"
echo '(fp_lib_table)' >"$cfg/fp-lib-table"
echo '{}' >"$cfg/kicad_common.json"
# The schematic in a project directory of its own, with its libraries.
proj=$work/proj
mkdir -p "$proj"
name=$(basename "$sch" .kicad_sch)
cp "$sch" "$proj/$name.kicad_sch"
{
    echo '(sym_lib_table'
    for lib in "$@"; do
        n=$(basename "$lib" .kicad_sym)
        cp "$lib" "$proj/$n.kicad_sym"
        echo "  (lib (name \"$n\")(type \"KiCad\")(uri \"\${KIPRJMOD}/$n.kicad_sym\")(options \"\")(descr \"\"))"
    done
    echo ')'
} >"$proj/sym-lib-table"

# Waits up to $2 seconds for a visible window whose name matches $1.
wait_window() {
    local end=$((SECONDS + $2))
    while ((SECONDS < end)); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
        sleep 0.2
    done
    echo "eeschema_run: no window \"$1\"" >&2
    return 1
}
# Waits up to $2 seconds for file $1 to exist and stop growing.
wait_file() {
    local end=$((SECONDS + $2)) last=-1 size
    while ((SECONDS < end)); do
        if [ -s "$1" ]; then
            size=$(stat -c %s "$1")
            [ "$size" = "$last" ] && return 0
            last=$size
        fi
        sleep 0.3
    done
    echo "eeschema_run: no file $1" >&2
    return 1
}

eeschema "$proj/$name.kicad_sch" >"$work/eeschema.log" 2>&1 &
pid=$!
wait_window 'Schematic Editor' 60 || exit 1
sleep 1
case $mode in
netlist)
    # File > Export > Netlist...: the KiCad tab is first; Export Netlist,
    # then the file dialog's proposed name.
    xdotool key alt+f
    sleep 0.5
    xdotool key Down Down Down Down Down Down Down Right Down Return
    wait_window 'Export Netlist' 20 || exit 1
    sleep 0.5
    xdotool key Return
    wait_window 'Save Netlist File' 20 || exit 1
    sleep 0.5
    xdotool key Return
    wait_file "$proj/$name.net" 30 || exit 1
    cp "$proj/$name.net" "$out"
    ;;
erc)
    # Inspect > Electrical Rules Checker: Run ERC (the default button), then
    # Save..., which lies 61 and 77 pixels in from the dialog's bottom-right
    # corner, and the file dialog's proposed name.
    xdotool key alt+i
    sleep 0.5
    xdotool key Down Down Return
    wait_window 'Electrical Rules Checker' 20 || exit 1
    sleep 0.5
    # The Return goes to the window with the focus: on a busy machine the
    # dialog may not have it yet, and ERC would not run.
    xdotool search --onlyvisible --name 'Electrical Rules Checker' windowfocus --sync >/dev/null 2>&1 || true
    # ERC runs in the event loop: the click waits for it to finish.
    xdotool key Return
    sleep 1
    eval "$(xdotool search --onlyvisible --name 'Electrical Rules Checker' getwindowgeometry --shell | head -5)"
    xdotool mousemove $((X + WIDTH - 61)) $((Y + HEIGHT - 77)) click 1
    wait_window 'Save Report to File' 20 || exit 1
    sleep 0.5
    xdotool key Return
    wait_file "$proj/ERC.rpt" 30 || exit 1
    cp "$proj/ERC.rpt" "$out"
    ;;
esac
