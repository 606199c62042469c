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
