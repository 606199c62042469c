#!/usr/bin/env bash
# The benchmark. Runs the real game idle in a real window under Xvfb, once on
# the path it presents with (the window surface over X11 shared memory), once
# with SDL's OpenGL path forced on, and once the Windows build under Wine; then
# the web build in each browser engine (Chromium, Firefox ESR, WebKitGTK's
# MiniBrowser), idle and pressed, and in Chromium on played displays of other
# rates. Writes the figures next to their targets, with the
# date, the machine and its load, into docs/benchmark.md, and prints them.
#
#   bench/run.sh [seconds per run, default 10]
#
# It gathers the Windows and web releases it measures in folders of its own,
# never in those the tests are pointed at: BENCH_DIST (default
# build/bench-dist, relative to the checkout); its own programs come from the
# bench preset, in build/bench. BENCH_OUT names the file written (default
# docs/benchmark.md). Any measuring program that fails stops the benchmark with its output, and nothing is written.
set -Eeuo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
source scripts/quietly.sh
load() { cut -d' ' -f1 /proc/loadavg; }
load_at_start=$(load)

seconds=${1:-10}
build=build/bench
dist=${BENCH_DIST:-build/bench-dist}
out=${BENCH_OUT:-docs/benchmark.md}

fail() {
    echo "bench: $*" >&2
    exit 1
}
# Whatever else fails says where, in functions too (set -E).
trap 'echo "bench: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
log=$(mktemp)
report=$(mktemp)
trap 'rm -f "$log" "$report" "$missing"' EXIT


declare -A figure
# collect PREFIX COMMAND...: a measuring program's "name value" lines land in
# figure[PREFIX.name]. Its status is checked, and it must print something.
collect() {
    local prefix=$1 output status=0 name value
    shift
    output=$("$@" 2>"$log") || status=$?
    if ((status != 0)) || [[ -z $output ]]; then
        cat "$log" >&2
        [[ -z $output ]] || printf '%s\n' "$output" >&2
        fail "$* ended with status $status$([[ -n $output ]] || echo ", printing nothing")"
    fi
    while read -r name value; do
        [[ -n $name && -n $value ]] || fail "$*: a line without a name and a value: '$name $value'"
        figure[$prefix.$name]=$value
    done <<<"$output"
}

# get KEY: a figure that must be there. Called inside $(...), where a failure
# cannot end the script, so what is missing is noted and checked at the end.
missing=$(mktemp)
get() {
    if [[ -z ${figure[$1]:-} ]]; then
        echo "$1" >>"$missing"
        echo "?"
        return 1
    fi
    echo "${figure[$1]}"
}

# The machine's CPU time, busy and all, from /proc/stat.
cpu_ticks() { awk '/^cpu / { busy = $2 + $3 + $4 + $7 + $8; print busy, busy + $5 + $6 }' /proc/stat; }

ensure_packages_for bench

quietly cmake --preset bench
quietly cmake --build --preset bench --target trullevipp trullevipp_bench_idle trullevipp_bench_frame_cost
quietly env WINDOWS_DIST_DIR="$dist/windows" scripts/build-windows.sh
quietly env WEB_DIST_DIR="$dist/web" scripts/build-web.sh
[[ -d tests/web/node_modules ]] || quietly bash -c 'cd tests/web && npm ci --no-audit --no-fund'

load_before=$(load)
read -r busy_before all_before < <(cpu_ticks)
started=$(date -u '+%Y-%m-%d %H:%M UTC')

collect shm "$build/bench/trullevipp_bench_idle" "$seconds"
collect shm.own "$build/bench/trullevipp_bench_frame_cost"
collect gl env SDL_FRAMEBUFFER_ACCELERATION=opengl "$build/bench/trullevipp_bench_idle" "$seconds"
collect gl.own env SDL_FRAMEBUFFER_ACCELERATION=opengl "$build/bench/trullevipp_bench_frame_cost"
# The Windows build under Wine, watched the same way; its CPU time is the
# game's process and Wine's server together.
collect wine "$build/bench/trullevipp_bench_idle" "$seconds" "$(realpath "$dist/windows/trullevipp.exe")"
engines=(chromium firefox webkit)
for engine in "${engines[@]}"; do
    collect "web.$engine" env TRULLEVIPP_BROWSER="$engine" node bench/browser.mjs "$dist/web" "$seconds" row
done
collect web env TRULLEVIPP_BROWSER=chromium node bench/browser.mjs "$dist/web" "$seconds" displays

read -r busy_after all_after < <(cpu_ticks)
load_after=$(load)
busy=$(awk -v b=$((busy_after - busy_before)) -v a=$((all_after - all_before)) 'BEGIN { printf "%.0f", 100 * b / a }')

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
kb() { awk -v bytes="$1" 'BEGIN { printf "%.1f", bytes / 1024 }'; }
for path in shm gl; do
    figure[$path.ratio]=$(ratio "$(get "$path.cpu_ms_per_frame")" "$(get "$path.own.cpu_ms_per_frame")")
    figure[$path.own.cpu_spread]="$(get "$path.own.cpu_median_ms") / $(get "$path.own.cpu_p95_ms")"
done

# The tables, in Markdown.
desktop_row() {
    printf '| %s | %s | %s | %s | %s |\n' "$1" "$(get "shm.$2")" "$(get "gl.$2")" "${figure[wine.$2]:-}" "$3"
}
desktop_gaps() {
    local path line='| frame gaps after start-up: 1st pct / median / 99th (ms) |'
    for path in shm gl wine; do
        line+=" $(get "$path.gap_p1_ms") / $(get "$path.gap_median_ms") / $(get "$path.gap_p99_ms") |"
    done
    echo "$line |"
}
displays=(own hz60 hz90 hz100 hz144 unlimited timers7)
web_row() {
    local mode line="| $1 |"
    for mode in "${displays[@]}"; do
        line+=" $(get "web.$mode.$2") |"
    done
    echo "$line $3 |"
}
web_gaps() {
    local mode line='| frame gaps: 1st pct / median / 99th (ms) |'
    for mode in "${displays[@]}"; do
        line+=" $(get "web.$mode.gap_p1_ms") / $(get "web.$mode.gap_median_ms") / $(get "web.$mode.gap_p99_ms") |"
    done
    echo "$line |"
}
file_rows() {
    local key name
    for key in "${!figure[@]}"; do
        if [[ $key == web.file.*.raw ]]; then
            echo "${key#web.file.}"
        fi
    done | sed 's/\.raw$//' | sort | while read -r name; do
        printf '| `%s` | %s | %s | %s |\n' "$name" "$(kb "$(get "web.file.$name.raw")")" \
            "$(kb "$(get "web.file.$name.gzip")")" "$(kb "$(get "web.file.$name.brotli")")"
    done
}

commit=$(git rev-parse --short HEAD 2>/dev/null || echo "no git")
[[ -z $(git status --porcelain --untracked-files=no 2>/dev/null) ]] || commit+=" with changes not yet committed"
cpu_model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
os=$(. /etc/os-release && echo "$PRETTY_NAME")
chromium_version=$(chromium --version 2>/dev/null | awk '{ print $2 }')
firefox_version=$(firefox-esr --version 2>/dev/null | awk '{ print $3 }')
webkit_version=$(dpkg-query -W -f='${Version}' libwebkit2gtk-4.1-0 2>/dev/null | cut -d- -f1)
wine_version=$(wine --version 2>/dev/null)

{
    cat <<EOF
# Benchmark

Written by \`bench/run.sh\`; run it again rather than editing this file.

- When: $started, commit $commit; ${seconds} s per run.
- Machine: $cpu_model, $(nproc) cores, $(uname -m), $os, Linux $(uname -r); Xvfb, no GPU.
- Load (average over a minute): $load_at_start when the benchmark started, $load_before when its builds
  were done and the runs began, $load_after at their end; the machine's CPU was ${busy} % busy while
  they ran, the benchmark's own programs included.

## The desktop game

The game idle in a real window under Xvfb for the run's length after one second of start-up, its
frames counted as they reach the screen through X's DAMAGE extension; and \`App::run_frame\` run back to
back for the frame's own cost without the wait. Both on the path the game presents with and with
\`SDL_FRAMEBUFFER_ACCELERATION=opengl\`, then the Windows build under Wine in a prefix of its own with
Comic Neue installed (its CPU is the game's process and Wine's server together; it is closed through
its window).

| figure | window surface over X11 shared memory (the game's choice) | OpenGL forced on | Windows build under $wine_version | target |
|---|---|---|---|---|
EOF
    desktop_row 'frames per second' frames_per_second '59.9 to 60.0'
    desktop_gaps
    desktop_row 'shortest frame gap after start-up (ms)' gap_min_ms 'not under 15'
    desktop_row "shortest frame gap on the X server's clock (whole ms)" server_gap_min_ms ''
    desktop_row 'frame gaps under 15 ms' gaps_under_15_ms '0'
    desktop_row 'longest frame gap (ms)' gap_max_ms ''
    desktop_row 'CPU, % of one core' cpu_share_percent ''
    desktop_row 'CPU per frame at the cap (ms)' cpu_ms_per_frame ''
    desktop_row "the frame's own cost, no wait: CPU (ms)" own.cpu_ms_per_frame ''
    desktop_row "the frame's own cost, no wait: CPU, median / 95th pct (ms)" own.cpu_spread ''
    desktop_row "the frame's own cost, no wait: wall (ms)" own.wall_ms_per_frame ''
    desktop_row 'CPU per frame at the cap / own cost' ratio 'at most 1.5'
    desktop_row 'X server CPU, % of one core' server_cpu_share_percent ''
    desktop_row 'resident memory at the end (MB)' rss_mb 'under 20'
    desktop_row 'resident memory at its peak (MB)' rss_peak_mb ''
    desktop_row 'start to first frame on the screen (ms)' first_frame_ms 'within 100'
    desktop_row 'exit status after SIGTERM (Windows: the close button)' exit_status '0'
    cat <<EOF

## The web build in each browser engine

Chromium $chromium_version and Firefox ESR $firefox_version headless, WebKitGTK $webkit_version's MiniBrowser
through its WebDriver on Xvfb; software rendering in each; the page served from localhost with brotli,
cross-origin isolated (so that its clock reads microseconds where the engine allows), nothing cached.
Each engine in a browser of its own: the first frame of a first visit to the page in a browser already
running; then, the first automatic income bought, the game idle for the run's length and then pressed
ten times a second for as long. Frames a second on the times the browser handed the callbacks that drew
them, beside the browser's own animation frames a second over the same stretch. The page's own work per
frame is every animation frame callback that ran a frame, timed on the page's main thread, idle (less
the test's own recording); beside it the frame's own CPU time in the Linux build on X11 (above).

| figure | Chromium | Firefox ESR | WebKitGTK | Linux build | target |
|---|---|---|---|---|---|
EOF
    engine_row() {
        local line="| $1 |" browser
        for browser in "${engines[@]}"; do
            line+=" $(get "web.$browser.row.$2") |"
        done
        echo "$line $3 | $4 |"
    }
    own=shm.own
    engine_row 'frames a second, idle' idle.frames_per_second '' 'the animation frames, within 1 %'
    engine_row "the browser's animation frames a second, idle" idle.animation_frames_per_second '' ''
    engine_row 'frames a second, pressed ten times a second' pressing.frames_per_second '' \
        'the animation frames, within 1 %'
    engine_row "the browser's animation frames a second, pressed" pressing.animation_frames_per_second '' ''
    engine_row 'presses a second' pressing.presses_per_second '' '10'
    engine_row 'puts on the canvas a second, idle' idle.puts_per_second '' '1, the income'
    engine_row 'puts on the canvas a second, pressed' pressing.puts_per_second '' ''
    engine_row 'credits a minute, idle' credits_per_minute '' '60'
    engine_row "the page's own work per frame, idle, mean (ms)" own.mean_ms "$(get $own.cpu_ms_per_frame)" \
        'at most 0.75; WebKit 1.5'
    engine_row "the page's own work per frame, idle, median (ms)" own.median_ms "$(get $own.cpu_median_ms)" ''
    engine_row "the page's own work per frame, idle, 95th percentile (ms)" own.p95_ms "$(get $own.cpu_p95_ms)" ''
    engine_row 'frames timed' own.frames '' ''
    engine_row "the page's clock, its smallest step seen (ms)" own.clock_step_ms '' ''
    engine_row "CPU of all the browser's processes, idle, % of one core" cpu_share_percent \
        "$(get shm.cpu_share_percent)" ''
    engine_row 'navigation to first frame, first visit (ms)' first_frame_ms '' 'within 300'
    cat <<EOF

### Displays of other rates, in Chromium

After buying the first automatic income (+1 every 60th frame), the game idle on the browser's own
animation frames, on displays of 60, 90, 100 and 144 Hz played as vsync timelines (a callback asked
for runs at the next vsync of a steady timeline and is handed that vsync's time), with Chromium's
frame rate limit and vsync off, and on timers every 7 ms. Frame times are those handed to the
callbacks that drew the frames, the display's own timeline; credits are counted where the points
line changes. "display, turns a second" is how fast the played display really ran on the wall clock.

| figure | the browser's own animation frames | 60 Hz | 90 Hz | 100 Hz | 144 Hz | frame rate limit and vsync off | timers every 7 ms | target |
|---|---|---|---|---|---|---|---|---|
EOF
    web_row 'frames per second' frames_per_second '60 on 60 Hz and more'
    web_row 'credits per minute' credits_per_minute '60'
    web_row 'credits seen' credits ''
    web_row 'display, turns a second' display_per_second ''
    web_gaps
    web_row 'shortest frame gap (ms)' gap_min_ms ''
    web_row 'frame gaps under 15 ms' gaps_under_15_ms ''
    web_row 'longest frame gap (ms)' gap_max_ms ''
    web_row "CPU of all the browser's processes, % of one core" cpu_share_percent ''
    web_row 'navigation to first frame (ms)' first_frame_ms ''
    cat <<EOF

### What the page loads

Every file the pages above asked for, as built, and compressed as a host that stores them so would
(gzip -9, brotli at its best).

| file | raw (KB) | gzip (KB) | brotli (KB) |
|---|---|---|---|
EOF
    file_rows
    printf '| everything | %s | %s | %s |\n' "$(kb "$(get web.files.raw)")" "$(kb "$(get web.files.gzip)")" \
        "$(kb "$(get web.files.brotli)")"
} >"$report"
[[ ! -s $missing ]] || fail "figures missing: $(sort -u "$missing" | tr '\n' ' ')"

mkdir -p "$(dirname "$out")"
cp "$report" "$out"
cat "$out"
