#!/usr/bin/env bash
# ./run.sh in a copy of the source whose src/game.cpp does not compile: it
# fails, and shows the compiler's error, not nothing.
# Usage: run_broken_build_test.sh SOURCE_DIR
set -euo pipefail
shopt -s inherit_errexit
source_dir=$(realpath "$1")
# shellcheck source=scripts/lib/source-tree.sh
source "$source_dir/scripts/lib/source-tree.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree=$work/trullevipp
copy_source "$source_dir" "$tree"
echo 'int broken_on_purpose = no_such_name_anywhere;' >>"$tree/src/game.cpp"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$tree/run.sh" </dev/null >"$work/out.log" 2>&1 || status=$?
if ((status == 0)); then
    echo "FAIL: run.sh succeeded with a game.cpp that does not compile" >&2
    exit 1
fi
if ! grep -q "game.cpp.*no_such_name_anywhere" "$work/out.log"; then
    echo "FAIL: run.sh failed ($status) without the compiler's error; it printed:" >&2
    sed 's/^/    /' "$work/out.log" >&2
    exit 1
fi
echo "run.sh failed ($status) and showed: $(grep -m 1 "no_such_name_anywhere" "$work/out.log")"
