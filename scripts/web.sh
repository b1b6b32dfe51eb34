#!/bin/sh
# Builds the editor as a web page in build-web/ (or the directory given):
# kwat.html and kw98.html with their .js and .wasm, the starter libraries,
# KW.CFG, the example drawing and the 16-dot font, listed in kw-files.txt
# (one line each: the file, and where the program finds it when that is not
# its own directory) for the page to fetch. Serve the directory from any web server and open kwat.html.
#
# Debian's emscripten compiles the editor; nothing is downloaded while
# building. The data files come from a native build of lbmaker and the
# example's generator in DIR/native (or from the directory KW_WEB_DATA
# names, a native build's bin/ that holds them); the WebAssembly build is in
# DIR/wasm. KW_WEB_JOBS sets the build's parallelism (default: every core).
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh web
out=${1:-build-web}
jobs=${KW_WEB_JOBS:-$(nproc)}
# Debian's node-acorn, which emscripten runs under node, lives there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

data=${KW_WEB_DATA:-}
if [ -z "$data" ]; then
  cmake -S . -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKW_TESTS=OFF -DKW_BENCH=OFF \
    -DKW_SDL=OFF >/dev/null
  cmake --build "$out/native" -j "$jobs" --target starter_libs bundled_setup
  data=$out/native/bin
fi

emcmake cmake -S . -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out/wasm" -j "$jobs" --target kwat kw98

for p in kwat kw98; do
  for ext in html js wasm; do cp "$out/wasm/bin/$p.$ext" "$out/"; done
done
: >"$out/kw-files.txt"
for f in "$data"/KW.CFG "$data"/*.LIB "$data"/EXAMPLE.KW2; do
  cp "$f" "$out/"
  basename "$f" >>"$out/kw-files.txt"
done
# The 16-dot font, where the editor looks for it by default.
font=/usr/share/unifont/unifont_jp.hex
if [ -r "$font" ]; then
  cp "$font" "$out/"
  echo "unifont_jp.hex $font" >>"$out/kw-files.txt"
fi
echo "Built $out/kwat.html and $out/kw98.html; serve $out (python3 -m http.server -d $out) and open kwat.html"
