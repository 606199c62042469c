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
# The Windows release, cross-built with MinGW-w64, and Wine to test it with: the tests labelled wine.
ensure_packages g++-mingw-w64-x86-64-posix nsis zip unzip wine wine64
scripts/build-windows.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DTRULLEVIPP_BENCH=ON -DTRULLEVIPP_WERROR=ON \
    -DTRULLEVIPP_WINDOWS_BUILD="$PWD/dist/windows"
cmake --build build -j"$(nproc)"
./lint.sh build
ctest --test-dir build --output-on-failure

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DTRULLEVIPP_SANITIZE=ON
cmake --build build-sanitize -j"$(nproc)"
ctest --test-dir build-sanitize --output-on-failure
