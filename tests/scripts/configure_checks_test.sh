#!/usr/bin/env bash
# A port's libraries built twice by scripts/third-party.sh, in a cache of the
# test's own: once running every configure check (--run-checks), once with the
# checks answered by scripts/configure-checks/. Passes when every answers file
# of the port was used, no check ran beside them, and both builds installed
# the same files, byte for byte (into the same folder, one after the other, as
# some files name it).
# Usage: configure_checks_test.sh SOURCE_DIR windows|web
set -euo pipefail
shopt -s inherit_errexit
source_dir=$(realpath "$1")
target=$2
work=$(mktemp -d "${TMPDIR:-/var/tmp}/configure-checks.XXXXXX")
trap 'rm -rf "$work"' EXIT
export TRULLEVIPP_CACHE=$work/cache

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

answers=("$source_dir/scripts/configure-checks/$target"-*.cmake)
if [[ ! -e ${answers[0]} ]]; then
    echo "FAIL: scripts/configure-checks/ holds no answers for $target" >&2
    exit 1
fi

third_party() { # log arguments...
    local log=$work/$1
    shift
    "$source_dir/scripts/third-party.sh" "$@" 2>"$log" || {
        tail -40 "$log" >&2
        echo "FAIL: scripts/third-party.sh $* failed" >&2
        exit 1
    }
}
ran=$(third_party ran.log --run-checks "$target")
mv "$ran" "$work/checks-run"
answered=$(third_party answered.log "$target")
if [[ $answered != "$ran" ]]; then
    fail "the two builds installed into different folders: $ran and $answered"
fi

for file in "${answers[@]}"; do
    name=$(basename "$file" .cmake)
    name=${name#"$target-"}
    if ! grep -qxF "third-party: building $name for $target, its configure checks answered by scripts/configure-checks/$(basename "$file")" \
        "$work/answered.log"; then
        fail "$name: its checks were not answered:"
        grep "third-party: .*$name" "$work/answered.log" | sed 's/^/    /' >&2
    fi
done
if grep "configure checks ran that" "$work/answered.log" >&2; then
    fail "checks ran beside the answers"
fi

files=$(find "$answered" -type f | wc -l)
if ((files < 10)); then
    fail "the build installed $files files"
fi
if ! diff -r --no-dereference "$work/checks-run" "$answered" >"$work/differences"; then
    fail "the libraries differ (< checks run, > answered):"
    head -60 "$work/differences" | sed 's/^/    /' >&2
fi

if ((failures > 0)); then
    exit 1
fi
echo "the $target libraries with their configure checks answered by ${#answers[@]} files are those with the checks run: $files files, byte for byte"
