#!/usr/bin/env bash
# Installs what is missing, builds the game preset and starts the game; a
# build that fails shows the compiler's errors.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
source scripts/lib/quietly.sh

ensure_packages_for game
quietly cmake --preset game
quietly cmake --build --preset game
exec ./build/game/trullevipp
