#!/usr/bin/env bash
# reprotest.sh fails on a release that differs from build to build
# (packaging/differing_release.sh), and its report names the release file and
# the member inside it that differ, and how: with both builds its own, and
# with the first one made before (--control).
# Usage: reprotest_catches_test.sh SOURCE_DIR
set -euo pipefail
shopt -s inherit_errexit
source_dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The first build made before, in a folder of its own and a umask of its own,
# dated as reprotest.sh dates its builds.
source "$source_dir/scripts/lib/release-environment.sh"
mkdir -p "$work/made-before"
cp -a "$source_dir/packaging" "$source_dir/scripts" "$source_dir/README.md" "$work/made-before/"
(cd "$work/made-before" && umask 0077 && SOURCE_DATE_EPOCH=$(commit_time "$source_dir") packaging/differing_release.sh)

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# [case:reprotest.sh's options:the first build's line of the member, where known]
cases=("both builds reprotest's::"
    "a build made before:--control $work/made-before:built in $work/made-before with umask 0077")
for entry in "${cases[@]}"; do
    IFS=: read -r name given first_line <<<"$entry"
    read -ra options <<<"$given"
    status=0
    "$source_dir/packaging/reprotest.sh" "$source_dir" "$work/twice" "${options[@]}" packaging/differing_release.sh \
        'dist/*.zip' >"$work/out" 2>&1 || status=$?
    before=$failures
    ((status != 0)) || fail "$name: reprotest.sh passed two different builds"
    # diffoscope's tree: the zip, then its member, then the member's lines.
    grep -qE '\+\+\+ .*/dist/trullevipp-differing\.zip$' "$work/out" || fail "$name: the report names no differing zip"
    grep -qE '── trullevipp-differing/built-where\.txt$' "$work/out" || fail "$name: the report names no differing member"
    grep -qE '│ \+built in .* with umask 0002$' "$work/out" || fail "$name: the report shows not how the member differs"
    [[ -z $first_line ]] || grep -qF "│ -$first_line" "$work/out" || fail "$name: the first build is not the one made before"
    if ((failures > before)); then
        sed 's/^/    /' "$work/out" >&2
    else
        echo "$name: reprotest.sh failed the differing release and named the member:"
        grep -E 'built-where' "$work/out"
    fi
done
((failures == 0))
