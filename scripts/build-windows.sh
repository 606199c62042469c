#!/usr/bin/env bash
# The Windows release, cross-built here with Debian's MinGW-w64: the game, the
# portable zip and the installer, all in dist/windows/. The same source gives
# the same three files, bit for bit, in any folder and at any time (dated by
# the last commit, as scripts/make-deb.sh dates the package).
#
#   scripts/build-windows.sh
#
# The libraries come from scripts/third-party.sh (built once from Debian's
# source packages, then cached); their licence texts are taken from the same
# sources.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
source scripts/lib/release-environment.sh
source scripts/lib/configure-port.sh
source scripts/lib/quietly.sh

ensure_packages_for windows
release_environment build-windows "$PWD"
prefix=$(scripts/third-party.sh windows)
sources="$(dirname "$prefix")/src"
build=build/windows
# The benchmark gathers a copy of its own elsewhere.
dist=${WINDOWS_DIST_DIR:-dist/windows}
# The tree as the build reads it, stamped on the release once it is whole.
stamp=$(scripts/lib/source-stamp.sh)
scripts/lib/source-stamp.sh clear "$dist"

# The unpacked Debian source of the library behind a Linux package.
source_tree() {
    dpkg-query -W -f="$sources/\${source:Package}-\${source:Version}" "$1"
}

licenses="$build/licenses"
rm -rf "$licenses"
mkdir -p "$licenses"
gather() {
    local name=$1 package=$2 tree
    tree=$(source_tree "$package")
    shift 2
    cp "$tree/debian/copyright" "$licenses/$name-copyright.txt"
    local file
    for file in "$@"; do
        cp "$tree/$file" "$licenses/$name-$(basename "${file%.*}").txt"
    done
}
gather SDL2 libsdl2-2.0-0 LICENSE.txt
gather SDL2_ttf libsdl2-ttf-2.0-0 LICENSE.txt
# FreeType is under the FTL or the GPLv2, at the user's choice; the game ships under the FTL.
gather FreeType libfreetype6 docs/FTL.TXT LICENSE.TXT
gather HarfBuzz libharfbuzz0b COPYING
grep -o 'Copyright (C) [0-9]*-[0-9]*' "$(source_tree libfreetype6)/README" | head -1 | sed 's/.*-//' \
    >"$licenses/FreeType-year.txt"

configure_port windows "$build" "$prefix" -DTRULLEVIPP_LICENSES="$PWD/$licenses"
cmake --build --preset windows
(cd "$build" && rm -f trullevipp-*-setup.exe && quietly cpack)

setup=$(cd "$build" && ls trullevipp-*-windows-x86_64-setup.exe)
name=${setup%-setup.exe}
rm -rf "$dist" "${build:?}/zip"
mkdir -p "$dist"
cp "$build/$setup" "$dist/"
quietly cmake --install "$build" --strip --prefix "$build/zip/$name"
scripts/lib/reproducible-zip.sh "$build/zip/$name" "$dist/$name.zip"
# The game as the zip has it, stripped, for running it straight from here.
cp "$build/zip/$name/trullevipp.exe" "$dist/"
ls -l "$dist"
scripts/lib/source-stamp.sh write "$dist" "$stamp"
