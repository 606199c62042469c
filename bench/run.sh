#!/usr/bin/env bash
# Runs the real game idle in a real window under Xvfb, once on the path it
# presents with (the window surface over X11 shared memory), once with SDL's
# OpenGL path forced on, and once the Windows build under Wine, and prints the
# figures next to their targets.
# Usage: bench/run.sh [seconds per run, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh

seconds=${1:-10}
ensure_packages "${game_packages[@]}" xvfb libx11-dev libxtst-dev libxdamage-dev libgl1-mesa-dri
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTRULLEVIPP_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target trullevipp trullevipp_bench_idle trullevipp_bench_frame_cost \
    >/dev/null

declare -A figure
# measure NAME [VARIABLE=VALUE...]: both programs in that environment; their
# "name value" lines land in figure[NAME.name].
measure() {
    local path=$1 name value
    shift
    while read -r name value; do
        figure[$path.$name]=$value
    done < <(env "$@" ./build-bench/bench/trullevipp_bench_idle "$seconds"
             env "$@" ./build-bench/bench/trullevipp_bench_frame_cost | sed 's/^/own_/')
    figure[$path.ratio]=$(awk -v capped="${figure[$path.cpu_ms_per_frame]}" -v own="${figure[$path.own_cpu_ms_per_frame]}" \
        'BEGIN { printf "%.2f", capped / own }')
}

measure shm
measure gl SDL_FRAMEBUFFER_ACCELERATION=opengl

# The Windows build under Wine, watched the same way; its CPU time is the
# game's process and Wine's server together. The frame's own cost is measured
# on Linux only.
ensure_packages wine wine64
scripts/build-windows.sh >/dev/null
while read -r name value; do
    figure[wine.$name]=$value
done < <(./build-bench/bench/trullevipp_bench_idle "$seconds" "$PWD/dist/windows/trullevipp.exe")

row() { printf '| %s | %s | %s | %s | %s |\n' "$1" "${figure[shm.$2]}" "${figure[gl.$2]}" "${figure[wine.$2]:-}" "$3"; }
gaps() {
    local path line='| frame gaps after start-up: 1st pct / median / 99th (ms) |'
    for path in shm gl wine; do
        line+=" ${figure[$path.gap_p1_ms]} / ${figure[$path.gap_median_ms]} / ${figure[$path.gap_p99_ms]} |"
    done
    echo "$line |"
}

echo "$(date +%F), $(nproc) cores $(uname -m), $(. /etc/os-release && echo "$PRETTY_NAME"), Xvfb; ${seconds} s per run"
echo
echo '| figure | window surface over X11 shared memory (the game'"'"'s choice) | OpenGL forced on |' \
    "Windows build under $(wine --version 2>/dev/null) | target |"
echo '|---|---|---|---|---|'
row 'frames per second' frames_per_second '59.9 to 60.0'
gaps
row 'shortest frame gap after start-up (ms)' gap_min_ms 'not under 15'
row 'shortest frame gap on the X server'"'"'s clock (whole ms)' server_gap_min_ms ''
row 'frame gaps under 15 ms' gaps_under_15_ms '0'
row 'longest frame gap (ms)' gap_max_ms ''
row 'CPU, % of one core' cpu_share_percent ''
row 'CPU per frame at the cap (ms)' cpu_ms_per_frame ''
row 'the frame'"'"'s own cost, no wait: CPU (ms)' own_cpu_ms_per_frame ''
row 'the frame'"'"'s own cost, no wait: wall (ms)' own_wall_ms_per_frame ''
row 'CPU per frame at the cap / own cost' ratio 'at most 1.5'
row 'X server CPU, % of one core' server_cpu_share_percent ''
row 'resident memory at the end (MB)' rss_mb 'under 20'
row 'resident memory at its peak (MB)' rss_peak_mb ''
row 'start to first frame on the screen (ms)' first_frame_ms 'within 100'
row 'exit status after SIGTERM (Windows: the close button)' exit_status '0'

# The web build in Debian's headless Chromium, in a table of its own: its
# frames come from the browser, so the X11 figures above do not apply.
ensure_packages emscripten chromium
command -v npm >/dev/null || ensure_packages npm
scripts/build-web.sh >/dev/null 2>&1 || { echo "bench: scripts/build-web.sh failed" >&2; exit 1; }
[[ -d tests/web/node_modules ]] || (cd tests/web && npm ci --no-audit --no-fund >/dev/null)
declare -A web
while read -r name value; do
    web[$name]=$value
done < <(node bench/browser.mjs dist/web "$seconds")
web_row() { printf '| %s | %s | %s | %s | %s |\n' "$1" "${web[own.$2]}" "${web[unlimited.$2]}" "${web[fast.$2]}" "$3"; }
echo
echo "Chromium $(chromium --version 2>/dev/null | awk '{print $2}'), headless, software rendering, served from localhost with brotli"
echo
echo '| figure | the browser'"'"'s own animation frames | frame rate limit and vsync off | a faster display: animation frames every 7 ms | target |'
echo '|---|---|---|---|---|'
web_row 'frames per second' frames_per_second '59.9 to 60.0'
printf '| frame gaps: 1st pct / median / 99th (ms) | %s / %s / %s | %s / %s / %s | %s / %s / %s | |\n' \
    "${web[own.gap_p1_ms]}" "${web[own.gap_median_ms]}" "${web[own.gap_p99_ms]}" \
    "${web[unlimited.gap_p1_ms]}" "${web[unlimited.gap_median_ms]}" "${web[unlimited.gap_p99_ms]}" \
    "${web[fast.gap_p1_ms]}" "${web[fast.gap_median_ms]}" "${web[fast.gap_p99_ms]}"
web_row 'shortest frame gap (ms)' gap_min_ms 'not under 15'
web_row 'frame gaps under 15 ms' gaps_under_15_ms '0'
web_row 'longest frame gap (ms)' gap_max_ms ''
web_row 'CPU of all the browser'"'"'s processes, % of one core' cpu_share_percent ''
web_row 'navigation to first frame (ms)' first_frame_ms 'within 500'
web_row 'fetched, as served (KB)' fetched_kb ''
web_row 'fetched, compressed (KB)' fetched_compressed_kb 'within 1024'
