#!/bin/sh
# Installs the Debian packages a build needs, when missing. The argument
# names the set:
#   run   building and running the programs (compiler, CMake, SDL2, libpng,
#         zlib, the 16-dot font)
#   web   the above, and Debian's emscripten (with the node-acorn it runs)
#         for the web page (scripts/web.sh)
#   test  everything: the above, and what the tests, benchmarks and fuzz
#         targets need (the default), including the browser the web page's
#         tests drive
set -e
RUN_PKGS="cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev zlib1g-dev unifont"
WEB_PKGS="$RUN_PKGS emscripten node-acorn"
TEST_PKGS="$WEB_PKGS clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev \
xvfb xauth xdotool x11-utils imagemagick libx11-dev python3 \
poppler-utils man-db groff-base ngspice chromium librsvg2-bin kicad"
case "${1:-test}" in
  run) PKGS=$RUN_PKGS ;;
  web) PKGS=$WEB_PKGS ;;
  test) PKGS=$TEST_PKGS ;;
  *) echo "usage: $0 [run|web|test]" >&2; exit 2 ;;
esac
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Missing packages:$missing" >&2
    echo "Install them as root (apt-get install$missing), then run this again." >&2
    exit 1
  fi
  SUDO=sudo
fi
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
