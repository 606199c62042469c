#!/usr/bin/env bash
# Builds the Debian package twice from two copies of the source, in folders of
# different names and depths, one after the other, with the copies' files of
# different ages and the builders' settings (umask, time zone, locale)
# different: what scripts/make-deb.sh does not pin down must not matter.
# Leaves WORK_DIR/first/*.deb and WORK_DIR/second/*.deb.
# Usage: build_twice.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$(realpath "$1")
work=$(realpath -m "$2")
rm -rf "$work"
mkdir -p "$work"

# The commit's time, as make-deb.sh would take it; the copies have no git.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct)
else
    SOURCE_DATE_EPOCH=$(cat "$source_dir/packaging/source-date-epoch")
fi
export SOURCE_DATE_EPOCH

copy_source() { # destination
    mkdir -p "$1"
    tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$1" -xf -
}

first_source="$work/first-source/trullevipp"
copy_source "$first_source"
(umask 022 && TZ=UTC LC_ALL=C.UTF-8 "$first_source/scripts/make-deb.sh" "$work/first" >/dev/null)

# Later, deeper, younger files, another umask, zone and language; and the
# time read as in a source release, from the file git archive fills in. The
# first build goes through the compiler cache and this one compiles without
# it: caching must not change the package either.
second_source="$work/second-source/a/much/longer/path/to/the/source"
copy_source "$second_source"
echo "$SOURCE_DATE_EPOCH" >"$second_source/packaging/source-date-epoch"
find "$second_source" -exec touch {} +
(umask 002 && unset SOURCE_DATE_EPOCH && export GIT_CEILING_DIRECTORIES=$work/second-source &&
    TZ=Pacific/Kiritimati LC_ALL=POSIX LANG=POSIX CCACHE_DISABLE=1 \
    "$second_source/scripts/make-deb.sh" "$work/second" >/dev/null)
ls "$work"/first/*.deb "$work"/second/*.deb
