#!/usr/bin/env bash
# Makes the source release of HEAD twice and compares, checks that it holds
# exactly the files of the commit, then unpacks it where no git repository is
# in reach, builds the game there with its unit and frame tests (the rules,
# the counters, the frame under SDL's dummy driver, random play, start-up and
# the font lookups) and runs them.
# Usage: source_release_test.sh SOURCE_DIR VERSION
set -euo pipefail
shopt -s inherit_errexit
source_dir=$(realpath "$1")
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=trullevipp-$version

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

tarball=$("$source_dir/scripts/make-source-release.sh" "$work/one")
"$source_dir/scripts/make-source-release.sh" "$work/two" >/dev/null
[[ $(basename "$tarball") == "$name.tar.gz" ]] || fail "tarball named $(basename "$tarball")"
cmp -s "$tarball" "$work/two/$name.tar.gz" || fail "two tarballs of the same commit differ"

# Exactly the commit's files, under one folder: no build output, no .git.
listed=$(tar -tzf "$tarball" | grep -v '/$' | sort)
expected=$(git -C "$source_dir" ls-tree -r --name-only HEAD | sed "s|^|$name/|" | sort)
if [[ $listed != "$expected" ]]; then
    diff <(echo "$expected") <(echo "$listed") >&2 || true
    fail "the tarball's files are not the commit's (< commit, > tarball)"
fi

unpacked="$work/unpacked"
mkdir "$unpacked"
tar -xzf "$tarball" -C "$unpacked"
tree="$unpacked/$name"
[[ $(cat "$tree/packaging/source-date-epoch") == "$(git -C "$source_dir" log -1 --format=%ct HEAD)" ]] ||
    fail "packaging/source-date-epoch does not hold the commit's time"
# Whatever runs in there finds no repository, not even one around the temp folder.
export GIT_CEILING_DIRECTORIES=$unpacked
if git -C "$tree" rev-parse --git-dir >/dev/null 2>&1; then
    fail "a git repository is in reach of the unpacked tree"
fi

# The everyday configuration, as a newcomer with the tarball would build it.
build="$tree/build/dev"
cmake -S "$tree" --preset dev >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "configure"; }
# The game and its unit and frame tests; the rest of the suite, which needs
# no more from the tarball than these do, runs from the checkout.
cmake --build "$build" -j"$(nproc)" --target trullevipp trullevipp_tests trullevipp_font_paths_tests \
    >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build"; }
for tests in trullevipp_tests trullevipp_font_paths_tests; do
    SDL_VIDEODRIVER=dummy "$build/tests/$tests" --gtest_brief=1 || fail "$tests in the unpacked release"
done
echo "the source release builds and passes its tests without git"
