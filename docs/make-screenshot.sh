#!/usr/bin/env bash
# Makes docs/screenshot.png again: builds the game, plays a little on an Xvfb
# of its own (presses, two purchases, a second of automatic income) and takes
# the window. The play is this script again, run by scripts/lib/on-xvfb.sh.
# Usage: docs/make-screenshot.sh
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

if [[ ${1:-} != play ]]; then
    source scripts/ensure-packages.sh
    source scripts/lib/quietly.sh
    ensure_packages "${game_packages[@]}" xvfb xdotool imagemagick
    quietly cmake --preset game
    quietly cmake --build --preset game
    exec scripts/lib/on-xvfb.sh docs/make-screenshot.sh play
fi

unset WAYLAND_DISPLAY SDL_VIDEODRIVER
./build/game/trullevipp &
game_pid=$!
trap 'kill "$game_pid" 2>/dev/null || true; wait "$game_pid" || true' EXIT
window=$(timeout 20 xdotool search --sync --name '^Trullevipp$' | head -n 1)

press() { # x y times
    xdotool mousemove --window "$window" "$1" "$2" click --repeat "$3" --delay 10 1
    sleep 0.2
}
press 400 300 60 # 60 points
press 720 45 1   # +1 per klick for 50
press 400 300 100
press 720 125 1  # +1 auto klick for 200
press 400 300 20
sleep 1.2 # an automatic point arrives every 60 frames

import -window "$window" -strip docs/screenshot.png
echo "docs/screenshot.png: $(identify -format '%wx%h' docs/screenshot.png)"
