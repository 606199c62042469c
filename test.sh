#!/usr/bin/env bash
# Installs what building and testing need, builds, and runs every test: once as
# shipped, and once more under AddressSanitizer, LeakSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh

ensure_packages "${game_packages[@]}" libgtest-dev fonts-dejavu-core \
    xvfb libx11-dev libxtst-dev libxdamage-dev
# The Debian package, its desktop files and the hardening: built and checked by the packaging.* tests.
ensure_packages dpkg-dev file devscripts desktop-file-utils appstream xdotool x11-utils

# --- Linux release: lintian on the package, and the game on Wayland (label wayland) ---
# sway headless with grim for screenshots and jq to read its tree; the game
# presents there through EGL on Mesa. The wlroots virtual-pointer protocol's
# XML ships only in Debian's Rust bindings. sway refuses root, so a user of
# its own runs it when the tests run as root.
ensure_packages lintian sway grim jq libwayland-dev librust-wayland-protocols-dev libegl-mesa0 libgl1-mesa-dri
scripts/test-user.sh
# ---
# The web build, and what plays it in Chromium: the tests labelled browser.
ensure_packages emscripten chromium
command -v npm >/dev/null || ensure_packages npm
scripts/build-web.sh
(cd tests/web && npm ci --no-audit --no-fund)
web_build=(-DTRULLEVIPP_WEB_BUILD="$PWD/dist/web")

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DTRULLEVIPP_BENCH=ON -DTRULLEVIPP_WERROR=ON "${web_build[@]}"
cmake --build build -j"$(nproc)"
./lint.sh build
ctest --test-dir build --output-on-failure

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DTRULLEVIPP_SANITIZE=ON
cmake --build build-sanitize -j"$(nproc)"
ctest --test-dir build-sanitize --output-on-failure
