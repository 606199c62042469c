#!/usr/bin/env bash
# Builds the Debian package from this source tree, reproducibly: the same
# source gives the same .deb, bit for bit, in any folder and at any time.
# Usage: scripts/make-deb.sh [OUT_DIR]   (default build/deb, the deb preset's
# folder; the build and the package both go there). Prints the package's path.
# SOURCE_DATE_EPOCH, when set, dates every file in the package; else the last
# commit's time, from git or, in a source release, from the file git wrote it to.
set -euo pipefail
shopt -s inherit_errexit
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$source_dir/build/deb}")
build=$out

source "$source_dir/scripts/ensure-packages.sh"
source "$source_dir/scripts/lib/release-environment.sh"
source "$source_dir/scripts/lib/quietly.sh"

# dpkg-shlibdeps (dpkg-dev) fills Depends; CPack needs file to find the binary.
ensure_packages_for deb
if ! command -v dpkg-shlibdeps >/dev/null; then
    echo "make-deb: dpkg-shlibdeps (package dpkg-dev) not found: it names the libraries the package depends on" >&2
    exit 1
fi
release_environment make-deb "$source_dir"

quietly cmake -S "$source_dir" --preset deb -B "$build"
quietly cmake --build "$build"
rm -f "$out"/trullevipp_*.deb
quietly cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out"
ls "$out"/trullevipp_*.deb
