#!/usr/bin/env bash
# No Debian package without its libraries in Depends: with dpkg-shlibdeps
# hidden, or with CPack told not to run it, the package build fails with a
# line that says why, and leaves no package behind.
# Usage: depends_test.sh SOURCE_DIR DEB_BUILD_DIR  (a build scripts/make-deb.sh configured)
set -euo pipefail
shopt -s inherit_errexit
source_dir=$(realpath "$1")
build=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A PATH of its own: every program of the usual one but dpkg-shlibdeps, the
# first of each name as PATH finds it. A few cp for them all, not a process
# each: a ln each took 12 s of processor time, minutes on a busy machine.
hidden=$work/bin
mkdir -p "$hidden"
IFS=: read -ra folders <<<"$PATH"
for folder in "${folders[@]}"; do
    if [[ -d $folder ]]; then
        find "$(realpath "$folder")" -mindepth 1 -maxdepth 1 ! -xtype d \
            -exec cp --symbolic-link --no-clobber --target-directory="$hidden" {} +
    fi
done
rm -f "$hidden/dpkg-shlibdeps"

failures=0
# name | expected in the message | command...
expect_refusal() {
    local name=$1 message=$2 out="$work/$1"
    shift 2
    mkdir -p "$out"
    local status=0
    (cd "$out" && "$@") >"$out.log" 2>&1 || status=$?
    if ((status == 0)); then
        echo "FAIL: $name: succeeded without the libraries in Depends" >&2
        failures=$((failures + 1))
    elif ! grep -qF "$message" "$out.log"; then
        echo "FAIL: $name: its output does not say '$message':" >&2
        sed 's/^/    /' "$out.log" >&2
        failures=$((failures + 1))
    elif compgen -G "$out/*.deb" >/dev/null; then
        echo "FAIL: $name: left a package behind: $(ls "$out"/*.deb)" >&2
        failures=$((failures + 1))
    else
        echo "$name: refused: $(grep -F "$message" "$out.log" | head -n 1 | sed 's/^ *//')"
    fi
}

expect_refusal make-deb "dpkg-shlibdeps (package dpkg-dev) not found" \
    env PATH="$hidden" "$source_dir/scripts/make-deb.sh" "$work/make-deb"
# CPack finds programs outside PATH too, unless told not to.
expect_refusal cpack-without-shlibdeps "dpkg-shlibdeps, from dpkg-dev, is not installed" \
    env PATH="$hidden" cpack -G DEB -D CMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF --config "$build/CPackConfig.cmake" -B "$work/cpack-without-shlibdeps"
expect_refusal cpack-shlibdeps-off "Depends lacks libsdl2-2.0-0 for libSDL2-2.0.so.0" \
    cpack -G DEB -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF --config "$build/CPackConfig.cmake" -B "$work/cpack-shlibdeps-off"
exit $((failures > 0))
