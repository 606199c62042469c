#!/usr/bin/env bash
# The stamp a port's tests check before they run: in a copy of the source, a
# release folder stamped there passes; after a change to a file the release is
# built from it is refused in one line, and so is a folder never built; a
# change to the tests or the docs alone changes nothing.
# Usage: source_stamp_test.sh SOURCE_DIR
set -euo pipefail
shopt -s inherit_errexit
source_dir=$(realpath "$1")
# shellcheck source=scripts/lib/source-tree.sh
source "$source_dir/scripts/lib/source-tree.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree=$work/trullevipp
copy_source "$source_dir" "$tree"
stamp=$tree/scripts/lib/source-stamp.sh
release=$tree/dist/windows
mkdir -p "$release"
"$stamp" write "$release" "$("$stamp")"

failures=0
# change | expected: passes, or the start of the one line refusing
expect() {
    local change=$1 expected=$2 status=0 output
    output=$("$stamp" check "$release" scripts/build-windows.sh 2>&1) || status=$?
    if [[ $expected == passes ]]; then
        ((status == 0)) || { echo "FAIL: $change: refused: $output" >&2; failures=$((failures + 1)); }
    elif ((status == 0)) || [[ $output != "$release: $expected"* || $output == *$'\n'* ]]; then
        echo "FAIL: $change: expected one line '$release: $expected...', got ($status): $output" >&2
        failures=$((failures + 1))
    else
        echo "$change: $output"
    fi
}
expect "as built" passes
echo '// changed' >>"$tree/tests/rules_test.cpp"
echo 'changed' >>"$tree/docs/testing.md"
echo 'created' >"$tree/build-notes"
expect "the tests, the docs and a build folder changed" passes
echo '// changed' >>"$tree/src/game.cpp"
expect "src/game.cpp changed" "built from another tree"
"$stamp" write "$release" "$("$stamp")"
expect "built again" passes
touch "$tree/web/new-file"
expect "a file added to web/" "built from another tree"
"$stamp" clear "$release"
expect "its stamp cleared as a build began" "no release built here"
rm -rf "$release"
expect "the folder removed" "no release built here"

if ((failures > 0)); then
    exit 1
fi
