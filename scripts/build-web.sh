#!/usr/bin/env bash
# Builds the game as a web page with Debian's emscripten and gathers what a
# static web host serves into dist/web: index.html, the script, the WebAssembly
# (with the font inside) and the font's licence; then what makes it an app that
# players install and play offline: the manifest, its icons and the service
# worker. Beside the folder, dist/trullevipp-<version>-web.zip holds the same
# files for HTML5 game hosts.
# Usage: scripts/build-web.sh   (the libraries come from scripts/third-party.sh web)
# SOURCE_DATE_EPOCH, when set, dates the zip's files; else the last commit's time.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
source scripts/lib/release-environment.sh
source scripts/lib/configure-port.sh
source scripts/lib/project-version.sh

# The Linux libraries name the versions that the web build is made from.
ensure_packages_for web
release_environment build-web "$PWD"
source scripts/lib/emscripten-environment.sh

prefix=$(scripts/third-party.sh web)
build=build/web
# The benchmark gathers a copy of its own elsewhere.
out=${WEB_DIST_DIR:-dist/web}
# The tree as the build reads it, stamped on the release once it is whole.
stamp=$(scripts/lib/source-stamp.sh)
scripts/lib/source-stamp.sh clear "$out"
# No hardening flags: a stack protector and fortification mean nothing in WebAssembly.
# The preset names emscripten's toolchain file, as emcmake would.
configure_port web "$build" "$prefix" -DTRULLEVIPP_CLOSURE_COMPILER="$(scripts/lib/closure-compiler.sh)"
cmake --build --preset web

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

# Installing: the manifest and its icons, drawn from the desktop's icon.
cp web/manifest.webmanifest "$out"/
icon=packaging/se.trullevipp.Trullevipp.svg
for size in 192 512; do
    rsvg-convert --width "$size" --height "$size" "$icon" --output "$out/icon-$size.png"
done
# A mask may cut away all but a circle of 0.4 times the size around the
# centre; the dark square's corners lie at 0.31, and the game's background
# fills the rest to the edges.
rsvg-convert --width 512 --height 512 --background-color '#c8c8c8' "$icon" --output "$out/icon-maskable-512.png"
# Last: it pins the script and the WebAssembly in index.html, then lists every
# file in the service worker.
scripts/web-service-worker.sh "$out"

# The zip for HTML5 game hosts: the folder's files at its root, made the same
# whatever the builder's umask, clock or time zone.
version=$(project_version <CMakeLists.txt)
zip_file=$(realpath -m "$out/..")/trullevipp-$version-web.zip
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
cp -r "$out"/. "$staging"/
scripts/lib/reproducible-zip.sh "$staging" "$zip_file" --contents
scripts/lib/source-stamp.sh write "$out" "$stamp"
echo "build-web: $(du -sh "$out" | cut -f1) in $out, $(du -h "$zip_file" | cut -f1) in $zip_file" >&2
