#!/bin/sh
# Installs the Debian packages the build and the tests need, when missing.
set -e
# What the build needs, then what only the tests use.
BUILD_PKGS="cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libsdl2-dev libpng-dev \
libcairo2-dev unifont"
TEST_PKGS="libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool imagemagick libx11-dev \
python3 poppler-utils"
PKGS="$BUILD_PKGS $TEST_PKGS"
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
