#!/usr/bin/env bash
# Builds a release twice with Debian's reprotest, or once beside a build made
# before (--control), and passes when both builds made the same files, bit
# for bit; else shows diffoscope's report, which
# names the files (and the members inside packages, zips and installers)
# that differ, and how.
# Between the two builds reprotest varies all it can but the user and the
# host name: the environment, the build folder, the order in which folders
# list their files (disorderfs), HOME, the kernel named, the locale, PATH, the
# clock (faketime), the time zone, the umask, the number of processors and
# the address layout. On top of that the second build compiles without the
# compiler cache, and reads the commit's time from packaging/source-date-epoch
# as a build from the source release does, where the first is given it in
# SOURCE_DATE_EPOCH. Both take the third-party libraries from the cache folder,
# where they were built before: those are not the release's own build.
# Last, no release file may name the cache folder.
#
# Usage: reprotest.sh SOURCE_DIR WORK_DIR [--git] [--control DIR] COMMAND PATTERN...
#   COMMAND (a shell command) runs in a copy of the source tree without its
#   builds, dist/ and git; every PATTERN (a path in it, globs allowed) must
#   name at least one file it made, and all are compared. --git: the command
#   takes the commit from SOURCE_DIR's git (GIT_DIR), as the source release
#   does. --control: the first build is one made before, its files where the
#   PATTERNs name them under DIR (the tests' own release, built as usual
#   with the compiler cache and the commit's time from git), and reprotest
#   makes only the second. The first build's files are kept under
#   WORK_DIR/first.
set -euo pipefail
shopt -s inherit_errexit
source_dir=$(realpath "$1")
work=$(realpath -m "$2")
shift 2
from_git=0
control=
while [[ $1 == --* ]]; do
    case $1 in
        --git) from_git=1 ;;
        --control)
            control=$(realpath "$2")
            shift
            ;;
        *)
            echo "reprotest.sh: unknown option $1" >&2
            exit 2
            ;;
    esac
    shift
done
command=$1
shift
source "$source_dir/scripts/lib/source-tree.sh"
source "$source_dir/scripts/lib/release-environment.sh"
source "$source_dir/scripts/ensure-packages.sh"
ensure_packages_for reproducible

rm -rf "$work"
mkdir -p "$work"
copy_source "$source_dir" "$work/source"
SOURCE_DATE_EPOCH=$(commit_time "$source_dir")
export SOURCE_DATE_EPOCH
echo "$SOURCE_DATE_EPOCH" >"$work/source/packaging/source-date-epoch"
if ((from_git)); then
    GIT_DIR=$(git -C "$source_dir" rev-parse --absolute-git-dir)
    export GIT_DIR
fi
# Named here, where HOME is still the builder's: reprotest moves HOME.
TRULLEVIPP_CACHE=$("$source_dir/scripts/lib/cache-folder.sh")
export TRULLEVIPP_CACHE

# A first build made before is laid out as reprotest keeps its own.
first=$work/store/control/source-root
given=()
if [[ -n $control ]]; then
    first=$work/control/source-root
    for pattern in "$@"; do
        # shellcheck disable=SC2086 # the pattern is a glob
        for file in $control/$pattern; do
            [[ -f $file ]] || {
                echo "FAIL: no file in $control for $pattern" >&2
                exit 1
            }
            mkdir -p "$(dirname "$first/${file#"$control/"}")"
            cp -p "$file" "$first/${file#"$control/"}"
        done
    done
    given=(--control-build="$work/control")
fi

# reprotest's first build, where it makes one, runs on one processor fewer
# than the machine has (at least one), the second on all.
status=0
(cd "$work" && reprotest -v --store-dir="$work/store" --min-cpus="$(($(nproc) > 1 ? $(nproc) - 1 : 1))" \
    "${given[@]}" --vary=-user_group,-domain_host \
    --vary='environment.variables+=CCACHE_DISABLE=1;SOURCE_DATE_EPOCH=' \
    -c "$command" "$work/source" "$*") >"$work/reprotest.log" 2>&1 || status=$?
if ((status != 0)); then
    cat "$work/reprotest.log" >&2
    echo "FAIL: reprotest found the builds of '$command' different, or a build failed (above)" >&2
    exit 1
fi
grep -E '^[0-9a-f]{64}  ' "$work/reprotest.log" || true

failures=0
for pattern in "$@"; do
    # shellcheck disable=SC2086 # the pattern is a glob
    for file in $first/$pattern; do
        if grep -qaF "$TRULLEVIPP_CACHE" "$file"; then
            echo "FAIL: ${file#"$first/"} holds the cache folder's name $TRULLEVIPP_CACHE" >&2
            failures=$((failures + 1))
        fi
    done
done
mv "$first" "$work/first"
rm -rf "$work/source" "$work/store" "$work/control"
if ((failures > 0)); then
    exit 1
fi
echo "reproducible: $*, the same from both builds"
