#!/usr/bin/env bash
# Builds the Debian package from this source tree, reproducibly: the same
# source gives the same .deb, bit for bit, in any folder and at any time.
# Usage: scripts/make-deb.sh [OUT_DIR]   (default build/deb, the deb preset's
# folder; the build and the package both go there). Prints the package's path.
# SOURCE_DATE_EPOCH, when set, dates every file in the package; else the last
# commit's time, from git or, in a source release, from the file git wrote it to.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$source_dir/build/deb}")
build=$out

if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
    if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct)
    else
        SOURCE_DATE_EPOCH=$(cat "$source_dir/packaging/source-date-epoch")
    fi
fi
if ! [[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]]; then
    echo "make-deb: no commit time to date the package with; set SOURCE_DATE_EPOCH" >&2
    exit 1
fi
export SOURCE_DATE_EPOCH
# Nothing of the builder's own settings reaches the package.
export LC_ALL=C.UTF-8 TZ=UTC
umask 022

# Each step's output goes to a log beside the build, shown when it fails.
mkdir -p "$build"
step() { # name command...
    local log="$build/make-deb-$1.log"
    shift
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        echo "make-deb: failed: $*" >&2
        exit 1
    fi
}
step configure cmake -S "$source_dir" --preset deb -B "$build"
step build cmake --build "$build"
rm -f "$out"/trullevipp_*.deb
step cpack cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out"
ls "$out"/trullevipp_*.deb
