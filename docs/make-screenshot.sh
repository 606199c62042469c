#!/usr/bin/env bash
# Makes docs/screenshot.png again: builds the game, plays a little under Xvfb
# (presses, two purchases, a second of automatic income) and takes the window.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh

ensure_packages "${game_packages[@]}" xvfb xdotool imagemagick
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-release -j"$(nproc)" >/dev/null

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    if [[ -n $game_pid ]]; then
        kill "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
    if [[ $(wc -l <"$work/display") -ge 1 ]]; then
        break
    fi
    sleep 0.1
done
if [[ $(wc -l <"$work/display") -lt 1 ]]; then
    echo "make-screenshot: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

./build-release/trullevipp &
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
