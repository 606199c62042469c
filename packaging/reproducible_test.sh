#!/usr/bin/env bash
# Passes when the two packages that build_twice.sh made are bit for bit the
# same; else says which files inside differ, and how.
# Usage: reproducible_test.sh WORK_DIR
set -euo pipefail
work=$(realpath "$1")
first=$(ls "$work"/first/*.deb)
second=$(ls "$work"/second/*.deb)

if cmp -s "$first" "$second"; then
    echo "reproducible: $(basename "$first") is the same from both builds ($(sha256sum <"$first" | cut -c1-16))"
    exit 0
fi

echo "FAIL: the two builds gave different packages" >&2
compare=$(mktemp -d)
trap 'rm -rf "$compare"' EXIT
for build in first second; do
    dpkg-deb -R "$work/$build"/*.deb "$compare/$build"
    # The archive's own listing: members' order, owners, modes and times.
    dpkg-deb -c "$work/$build"/*.deb >"$compare/$build.listing"
    ar tv "$work/$build"/*.deb >"$compare/$build.members"
done
different=0
while read -r line; do
    different=1
    echo "  $line" >&2
    if [[ $line =~ ^Files\ (.+)\ and\ (.+)\ differ$ ]]; then
        a=${BASH_REMATCH[1]}
        b=${BASH_REMATCH[2]}
        if file -b "$a" | grep -q text; then
            diff -u "$a" "$b" | head -n 20 | sed 's/^/    /' >&2 || true
        else
            echo "    $(cmp -l "$a" "$b" | wc -l) bytes differ, first: $(cmp "$a" "$b" | head -n 1)" >&2
        fi
    fi
done < <(diff -rq "$compare/first" "$compare/second" || true)
if ((different == 0)); then
    echo "  every file inside is the same; the archives differ in their metadata:" >&2
    diff "$compare/first.listing" "$compare/second.listing" | head -n 20 | sed 's/^/    /' >&2 || true
    diff "$compare/first.members" "$compare/second.members" | sed 's/^/    /' >&2 || true
fi
exit 1
