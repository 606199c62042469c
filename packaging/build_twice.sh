#!/usr/bin/env bash
# Builds a release twice from two copies of the source, in folders of
# different names and depths, one after the other, with the copies' files of
# different ages and the builders' settings (umask, time zone, locale)
# different: what the release script does not pin down must not matter.
# The first build goes through the compiler cache where there is one and the
# second compiles everything without it: caching must not change a release.
# Usage: build_twice.sh SOURCE_DIR WORK_DIR SCRIPT [ARG...]
#   Runs SCRIPT (a path inside the source, e.g. scripts/make-deb.sh) in each
#   copy; an ARG @OUT@ stands for WORK_DIR/first or WORK_DIR/second. What the
#   script leaves in the copy's dist/ is moved there too, as dist/.
set -euo pipefail
shopt -s inherit_errexit
source_dir=$(realpath "$1")
work=$(realpath -m "$2")
script=$3
shift 3
rm -rf "$work"
mkdir -p "$work"

# The commit's time, as the release scripts would take it; the copies have no git.
source "$source_dir/scripts/lib/release-environment.sh"
SOURCE_DATE_EPOCH=$(commit_time "$source_dir")
export SOURCE_DATE_EPOCH

source "$source_dir/scripts/lib/source-tree.sh"

build() { # copy out
    local copy=$1 out=$2 args=() arg
    shift 2
    for arg in "$@"; do
        args+=("${arg//@OUT@/$out}")
    done
    mkdir -p "$out"
    if ! (cd "$copy" && "$copy/$script" "${args[@]}") >"$out.log" 2>&1; then
        cat "$out.log" >&2
        echo "FAIL: $script in $copy" >&2
        exit 1
    fi
    if [[ -d $copy/dist ]]; then
        mv "$copy/dist" "$out/dist"
    fi
}

first_source="$work/first-source/trullevipp"
copy_source "$source_dir" "$first_source"
(umask 022 && TZ=UTC LC_ALL=C.UTF-8 build "$first_source" "$work/first" "$@")

# Later, deeper, younger files, another umask, zone and language; and the
# time read as in a source release, from the file git archive fills in; and
# no compiler cache.
second_source="$work/second-source/a/much/longer/path/to/the/source"
copy_source "$source_dir" "$second_source"
echo "$SOURCE_DATE_EPOCH" >"$second_source/packaging/source-date-epoch"
find "$second_source" -exec touch {} +
(umask 002 && unset SOURCE_DATE_EPOCH && export GIT_CEILING_DIRECTORIES=$work/second-source CCACHE_DISABLE=1 &&
    TZ=Pacific/Kiritimati LC_ALL=POSIX LANG=POSIX build "$second_source" "$work/second" "$@")
find "$work/first" "$work/second" -path "$work/*/build" -prune -o -type f -print | sort
