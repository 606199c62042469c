#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")"
source scripts/ensure-packages.sh

ensure_packages_for game
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
exec ./build/release/trullevipp
