#!/usr/bin/env bash
# reprotest.sh fails on a release that differs from build to build
# (packaging/differing_release.sh), and its report names the release file and
# the member inside it that differ, and how.
# Usage: reprotest_catches_test.sh SOURCE_DIR
set -euo pipefail
shopt -s inherit_errexit
source_dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
"$source_dir/packaging/reprotest.sh" "$source_dir" "$work/twice" packaging/differing_release.sh 'dist/*.zip' \
    >"$work/out" 2>&1 || status=$?
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
((status != 0)) || fail "reprotest.sh passed two different builds"
# diffoscope's tree: the zip, then its member, then the member's lines.
grep -qE '\+\+\+ .*/dist/trullevipp-differing\.zip$' "$work/out" || fail "the report names no differing zip"
grep -qE '── trullevipp-differing/built-where\.txt$' "$work/out" || fail "the report names no differing member"
grep -qE '│ \+built in .* with umask 0002$' "$work/out" || fail "the report shows not how the member differs"
if ((failures > 0)); then
    sed 's/^/    /' "$work/out" >&2
    exit 1
fi
echo "reprotest.sh failed the differing release and named the member:"
grep -E 'built-where' "$work/out"
