#!/usr/bin/env bash
# Installs what building and testing need, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh

ensure_packages "${game_packages[@]}" libgtest-dev fonts-dejavu-core
# The Debian package, its desktop files and the hardening: built and checked by the packaging.* tests.
ensure_packages dpkg-dev file devscripts desktop-file-utils appstream xvfb xdotool x11-utils
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DTRULLEVIPP_WERROR=ON
cmake --build build -j"$(nproc)"
./lint.sh build
ctest --test-dir build --output-on-failure
