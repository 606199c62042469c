#!/usr/bin/env bash
# Builds the game as a web page with Debian's emscripten and gathers what a
# static web host serves into dist/web: index.html, the script, the WebAssembly
# (with the font inside) and the font's licence.
# Usage: scripts/build-web.sh   (the libraries come from scripts/third-party.sh web)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh

# The Linux libraries name the versions that the web build is made from.
ensure_packages "${game_packages[@]}" emscripten dpkg-dev
# Debian's emscripten finds its JavaScript modules there when node is not Debian's.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

prefix=$(scripts/third-party.sh web)
build=build-web
out=dist/web
# No hardening flags: a stack protector and fortification mean nothing in WebAssembly.
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF -DTRULLEVIPP_HARDENING=OFF \
    -DTRULLEVIPP_WERROR=ON -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" >/dev/null
cmake --build "$build" -j"$(nproc)" --target trullevipp

rm -rf "$out"
mkdir -p "$out"
cp web/index.html "$build"/trullevipp.js "$build"/trullevipp.wasm "$out"/
# The font's licence, as Debian ships it: its copyright holders and the SIL
# Open Font Licence, out of the package's copyright file.
awk '/^Files: \*$/ { on = 1; next }
     on && /^(Files|License): / && !/^License: SIL-OFL/ { exit }
     on && /^License: / { print ""; next }
     on { sub(/^ +/, ""); sub(/^Copyright: /, "Copyright "); print ($0 == "." ? "" : $0) }' \
    /usr/share/doc/fonts-comic-neue/copyright >"$out/OFL.txt"
grep -q 'SIL OPEN FONT LICENSE Version 1.1' "$out/OFL.txt" || {
    echo "build-web: no SIL Open Font Licence found for Comic Neue" >&2
    exit 1
}
echo "build-web: $(du -sh "$out" | cut -f1) in $out" >&2
