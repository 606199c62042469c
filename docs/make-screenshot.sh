#!/usr/bin/env bash
# Makes docs/screenshot.png again: builds the game, plays a little under Xvfb
# (presses, two purchases, a second of automatic income) and takes the window.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
source scripts/xvfb.sh
source scripts/quietly.sh

ensure_packages "${game_packages[@]}" xvfb xdotool imagemagick
quietly cmake --preset game
quietly cmake --build --preset game

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    end_process "$game_pid"
    end_process "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT

if ! start_xvfb "$work"; then
    echo "make-screenshot: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=$xvfb_display
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

./build/game/trullevipp &
game_pid=$!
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
