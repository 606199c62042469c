#!/usr/bin/env bash
# Installs what building and testing need, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh

ensure_packages "${game_packages[@]}" libgtest-dev fonts-dejavu-core \
    xvfb libx11-dev libxtst-dev libxdamage-dev
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DTRULLEVIPP_BENCH=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure
