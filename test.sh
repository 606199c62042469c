#!/usr/bin/env bash
# Installs what building and testing need, builds, and runs every test: the
# Linux game as shipped, its Debian package and source release, the game on
# Wayland, the Windows release under Wine and the web build in Chromium; then
# the Linux suite once more under AddressSanitizer, LeakSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh

packages=("${game_packages[@]}" libgtest-dev fonts-dejavu-core xvfb libx11-dev libxtst-dev libxdamage-dev
    # The Debian package, its desktop files and the hardening: the packaging.* tests.
    dpkg-dev file devscripts desktop-file-utils appstream xdotool x11-utils lintian
    # The game on Wayland (label wayland): sway headless, grim for screenshots,
    # jq to read sway's tree; the game presents there through EGL on Mesa. The
    # wlroots virtual-pointer protocol's XML ships only in Debian's Rust bindings.
    sway grim jq libwayland-dev librust-wayland-protocols-dev libegl-mesa0 libgl1-mesa-dri
    # The Windows release, cross-built with MinGW-w64, and Wine to test it with (label wine).
    g++-mingw-w64-x86-64-posix nsis zip unzip wine wine64
    # The web build, and Chromium to play it in (label browser).
    emscripten chromium)
ensure_packages "${packages[@]}"
# Not Debian's npm where node came from elsewhere: asking apt for it could replace that node.
command -v npm >/dev/null || ensure_packages npm
# sway refuses root, so a user of its own runs it when the tests run as root.
scripts/test-user.sh

# The other platforms' libraries, from Debian's sources: built once and cached,
# so usually at once; when not, while the Linux game builds.
third_party_log=$(mktemp)
trap 'rm -f "$third_party_log"' EXIT
(scripts/third-party.sh windows && scripts/third-party.sh web) >"$third_party_log" 2>&1 &
third_party=$!

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DTRULLEVIPP_BENCH=ON -DTRULLEVIPP_WERROR=ON
cmake --build build -j"$(nproc)"

wait "$third_party" || {
    cat "$third_party_log" >&2
    exit 1
}
scripts/build-windows.sh
scripts/build-web.sh
(cd tests/web && npm ci --no-audit --no-fund)
# Now with the tests of the Windows release and the web build, which need them built.
cmake -S . -B build -DTRULLEVIPP_WINDOWS_BUILD="$PWD/dist/windows" -DTRULLEVIPP_WEB_BUILD="$PWD/dist/web"
cmake --build build -j"$(nproc)"

# The soak only plays frames, on one core, and checks memory, not time: it
# runs beside the lint, away from the tests that watch frames go by.
ctest --test-dir build --output-on-failure -L soak >build/soak.log 2>&1 &
soak=$!
./lint.sh build
wait "$soak" || soak_failed=1
cat build/soak.log
[[ -z ${soak_failed:-} ]]
ctest --test-dir build --output-on-failure -LE soak

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DTRULLEVIPP_SANITIZE=ON
cmake --build build-sanitize -j"$(nproc)"
ctest --test-dir build-sanitize --output-on-failure
