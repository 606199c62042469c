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
source scripts/lib/quietly.sh
load() { cut -d' ' -f1 /proc/loadavg; }
load_at_start=$(load)

seconds=${1:-10}
# First visits to the page, and as many to the floor page, in each engine.
visits=${BENCH_VISITS:-11}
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
missing=$(mktemp)
misses_file=$(mktemp)
trap 'rm -f "$log" "$report" "$missing" "$misses_file"' EXIT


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

ensure_packages_for bench orca

quietly cmake --preset bench
quietly cmake --build --preset bench
quietly env WINDOWS_DIST_DIR="$dist/windows" scripts/build-windows.sh
quietly env WEB_DIST_DIR="$dist/web" scripts/build-web.sh
# The floor page that the web build's first visit is measured beside.
source scripts/lib/emscripten-environment.sh
rm -rf "$dist/floor" && mkdir -p "$dist/floor"
quietly emcc -Oz -sENVIRONMENT=web bench/floor/floor.c -o "$dist/floor/floor.js"
cp bench/floor/index.html "$dist/floor/"
[[ -d tests/web/node_modules ]] || quietly bash -c 'cd tests/web && npm ci --no-audit --no-fund'

load_before=$(load)
read -r busy_before all_before < <(cpu_ticks)
started=$(date -u '+%Y-%m-%d %H:%M UTC')

collect shm "$build/bench/trullevipp_bench_idle" "$seconds"
collect shm.own "$build/bench/trullevipp_bench_frame_cost"
collect shm.starts "$build/bench/trullevipp_bench_frame_starts" "$seconds"
# The same idle game on a blind player's desktop, without a screen reader and
# with Orca running.
collect orca "$build/bench/trullevipp_bench_orca" "$seconds"
collect gl env SDL_FRAMEBUFFER_ACCELERATION=opengl "$build/bench/trullevipp_bench_idle" "$seconds"
collect gl.own env SDL_FRAMEBUFFER_ACCELERATION=opengl "$build/bench/trullevipp_bench_frame_cost"
collect gl.starts env SDL_FRAMEBUFFER_ACCELERATION=opengl "$build/bench/trullevipp_bench_frame_starts" "$seconds"
# The Windows build under Wine, watched the same way; its CPU time is the
# game's process and Wine's server together.
collect wine "$build/bench/trullevipp_bench_idle" "$seconds" "$(realpath "$dist/windows/trullevipp.exe")"
engines=(chromium firefox webkit)
for engine in "${engines[@]}"; do
    collect "web.$engine" env TRULLEVIPP_BROWSER="$engine" node bench/browser.mjs "$dist/web" "$seconds" row
    collect "web.$engine" env TRULLEVIPP_BROWSER="$engine" node bench/browser.mjs "$dist/web" "$seconds" visits \
        "$dist/floor" "$visits"
done
collect web env TRULLEVIPP_BROWSER=chromium node bench/browser.mjs "$dist/web" "$seconds" displays

read -r busy_after all_after < <(cpu_ticks)
load_after=$(load)
busy=$(awk -v b=$((busy_after - busy_before)) -v a=$((all_after - all_before)) 'BEGIN { printf "%.0f", 100 * b / a }')

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
kb() { awk -v bytes="$1" 'BEGIN { printf "%.1f", bytes / 1024 }'; }
for engine in "${engines[@]}"; do
    for name in game floor; do
        figure[web.$engine.row.visits.$name.spread]="$(get "web.$engine.row.visits.$name.min_ms") / \
$(get "web.$engine.row.visits.$name.max_ms")"
    done
done
for path in shm gl; do
    figure[$path.ratio]=$(ratio "$(get "$path.cpu_ms_per_frame")" "$(get "$path.own.cpu_ms_per_frame")")
    figure[$path.own.cpu_spread]="$(get "$path.own.cpu_median_ms") / $(get "$path.own.cpu_p95_ms")"
    figure[$path.starts.held_spread]="$(get "$path.starts.held_frame_longest_ms") / \
$(get "$path.starts.held_frame_on_processor_most_ms") / $(get "$path.starts.held_frame_queued_most_ms")"
done

# Targets. Each check takes the figure and its column, and succeeds when the
# figure meets the target; a column without a figure is not checked.
between() { awk -v v="$3" -v lo="$1" -v hi="$2" 'BEGIN { exit !(v >= lo && v <= hi) }'; }
at_least() { awk -v v="$2" -v bound="$1" 'BEGIN { exit !(v >= bound) }'; }
at_most() { awk -v v="$2" -v bound="$1" 'BEGIN { exit !(v <= bound) }'; }
below() { awk -v v="$2" -v bound="$1" 'BEGIN { exit !(v < bound) }'; }
near() { awk -v v="$3" -v aim="$1" -v percent="$2" 'BEGIN { d = v - aim; if (d < 0) d = -d; exit !(d <= aim * percent / 100) }'; }
# The game's frames a second within 1 % of the rate it keeps to: the
# browser's animation frames, at most 60 a second.
near_animation_frames() {
    near "$(awk -v rate="$(get "web.$3.row.$1.animation_frames_per_second")" \
        'BEGIN { printf "%.2f", rate < 60 ? rate : 60 }')" 1 "$2"
}
# The page's own work per frame: at most 0.75 ms, in WebKit 1.5 ms.
page_work_bound() { if [[ $2 == webkit ]]; then at_most 1.5 "$1"; else at_most 0.75 "$1"; fi; }
# met LABEL CHECK... -- COLUMN=VALUE...: the "meets it" cell: empty without a
# target, else "yes", or "no" with the columns that miss, each noted in
# $misses_file.
met() {
    local label=$1 check=() missed=() pair column value
    shift
    while [[ $1 != -- ]]; do
        check+=("$1")
        shift
    done
    shift
    if ((${#check[@]} == 0)); then
        return 0
    fi
    for pair in "$@"; do
        column=${pair%%=*} value=${pair#*=}
        [[ -n $value && $value != - ]] || continue
        "${check[@]}" "$value" "$column" || missed+=("$column")
    done
    if ((${#missed[@]} == 0)); then
        echo yes
    else
        echo "$label (${missed[*]})" >>"$misses_file"
        echo "no: ${missed[*]}"
    fi
}

# The tables, in Markdown.
# desktop_row LABEL KEY TARGET [CHECK...]
desktop_row() {
    local label=$1 key=$2 target=$3 shm gl wine
    shift 3
    shm=$(get "shm.$key") gl=$(get "gl.$key") wine=${figure[wine.$key]:-}
    printf '| %s | %s | %s | %s | %s | %s |\n' "$label" "$shm" "$gl" "$wine" "$target" \
        "$(met "$label" "$@" -- "X11=$shm" "OpenGL=$gl" "Wine=$wine")"
}
desktop_gaps() {
    local path line='| frame gaps after start-up: 1st pct / median / 99th (ms) |'
    for path in shm gl wine; do
        line+=" $(get "$path.gap_p1_ms") / $(get "$path.gap_median_ms") / $(get "$path.gap_p99_ms") |"
    done
    echo "$line | |"
}
displays=(own hz60 hz90 hz100 hz144 unlimited timers7)
# web_row LABEL KEY TARGET [CHECK...], CHECK over the played displays (hz*)
web_row() {
    local label=$1 key=$2 target=$3 mode line values=()
    shift 3
    line="| $label |"
    for mode in "${displays[@]}"; do
        line+=" $(get "web.$mode.$key") |"
        [[ $mode != hz* ]] || values+=("${mode#hz}Hz=$(get "web.$mode.$key")")
    done
    echo "$line $target | $(met "$label, displays" "$@" -- "${values[@]}") |"
}
web_gaps() {
    local mode line='| frame gaps: 1st pct / median / 99th (ms) |'
    for mode in "${displays[@]}"; do
        line+=" $(get "web.$mode.gap_p1_ms") / $(get "web.$mode.gap_median_ms") / $(get "web.$mode.gap_p99_ms") |"
    done
    echo "$line | |"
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
back for the frame's own cost without the wait; and \`App::run_frame\` paced by the game's own clock in
such a window, for when the game lets each frame start beside when it reaches the screen. A frame
held on its way to the screen longer than the one after it shortens the gap that the screen shows
below the gap between their starts, which is the game's choice: the held frames are counted, with
the longest one's time and the most that one of them ran or waited for a processor (the rest it
waited for the X server). Both on the path the game presents with and with
\`SDL_FRAMEBUFFER_ACCELERATION=opengl\`, then the Windows build under Wine in a prefix of its own with
Comic Neue installed (its CPU is the game's process and Wine's server together; it is closed through
its window).

| figure | window surface over X11 shared memory (the game's choice) | OpenGL forced on | Windows build under $wine_version | target | meets it |
|---|---|---|---|---|---|
EOF
    desktop_row 'frames per second' frames_per_second '60.0, to a tenth' between 59.95 60.05
    desktop_gaps
    desktop_row 'shortest frame gap on the screen after start-up (ms)' gap_min_ms ''
    desktop_row "shortest frame gap on the X server's clock (whole ms)" server_gap_min_ms ''
    desktop_row 'frame gaps on the screen under 15 ms' gaps_under_15_ms ''
    desktop_row "shortest gap between two frames' starts, the game's choice (ms)" starts.start_gap_min_ms \
        'not under 15' at_least 15
    desktop_row 'frames started under 15 ms after the one before' starts.start_gaps_under_15_ms '0' at_most 0
    desktop_row 'paced in-process: frame gaps on the screen under 15 ms' starts.screen_gaps_under_15_ms ''
    desktop_row 'of those, after a frame held on its way to the screen' starts.held_frames ''
    desktop_row 'held frames: longest / most on a processor / most waiting for one (ms)' starts.held_spread ''
    desktop_row 'longest frame gap (ms)' gap_max_ms ''
    desktop_row 'CPU, % of one core' cpu_share_percent ''
    desktop_row 'CPU per frame at the cap (ms)' cpu_ms_per_frame ''
    desktop_row "the frame's own cost, no wait: CPU (ms)" own.cpu_ms_per_frame ''
    desktop_row "the frame's own cost, no wait: CPU, median / 95th pct (ms)" own.cpu_spread ''
    desktop_row "the frame's own cost, no wait: wall (ms)" own.wall_ms_per_frame ''
    desktop_row 'CPU per frame at the cap / own cost' ratio 'at most 1.5' at_most 1.5
    desktop_row 'X server CPU, % of one core' server_cpu_share_percent ''
    desktop_row 'resident memory at the end (MB)' rss_mb 'under 20' below 20
    desktop_row 'resident memory at its peak (MB)' rss_peak_mb ''
    desktop_row 'start to first frame on the screen (ms)' first_frame_ms 'within 100' at_most 100
    desktop_row 'exit status after SIGTERM (Windows: the close button)' exit_status '0' between 0 0
    cat <<EOF

The game idle on a blind player's desktop (openbox, speech-dispatcher; the X11 path), its own
processor time a second, without a screen reader and with Orca 43 running and told where the focus
is: $(get orca.without_cpu_ms_a_second) ms without, $(get orca.with_orca_cpu_ms_a_second) ms with Orca.
EOF
    cat <<EOF

## The web build in each browser engine

Chromium $chromium_version and Firefox ESR $firefox_version headless, WebKitGTK $webkit_version's MiniBrowser
through its WebDriver on Xvfb; software rendering in each; the page served from localhost compressed as
each engine asks (brotli; WebKitGTK asks for gzip only, over plain http), cross-origin isolated (so that its clock reads microseconds where the engine allows), nothing cached.
Each engine in a browser of its own: the first automatic income bought, the game idle for the run's
length and then pressed ten times a second for as long. Apart from those, first visits as a player has
them, $visits to the page and as many to a floor page beside them (\`bench/floor/\`: an emscripten
WebAssembly that fills the canvas once), in turn, each in a fresh context of a browser that has
settled after its start, nothing cached, not cross-origin isolated: from the navigation's start (in
WebKit from the driver's request, as its page clock starts only once its web process is up) to the end
of the rendering update that paints the first frame. What a visit takes over the network is counted as
brotli, which a host over https sends every engine, and as the engine asked for it here. Frames a second on the times the browser handed the callbacks that drew
them, beside the browser's own animation frames a second over the same stretch. The page's own work per
frame is every animation frame callback that ran a frame, timed on the page's main thread, idle (less
the test's own recording); beside it the frame's own CPU time in the Linux build on X11 (above).

| figure | Chromium | Firefox ESR | WebKitGTK | Linux build | target | meets it |
|---|---|---|---|---|---|---|
EOF
    # engine_row LABEL KEY LINUX TARGET [CHECK...]
    engine_row() {
        local label=$1 key=$2 linux=$3 target=$4 line browser values=()
        shift 4
        line="| $label |"
        for browser in "${engines[@]}"; do
            line+=" $(get "web.$browser.row.$key") |"
            values+=("$browser=$(get "web.$browser.row.$key")")
        done
        echo "$line $linux | $target | $(met "$label" "$@" -- "${values[@]}") |"
    }
    own=shm.own
    engine_row 'frames a second, idle' idle.frames_per_second '' \
        'the animation frames, at most 60, within 1 %' near_animation_frames idle
    engine_row "the browser's animation frames a second, idle" idle.animation_frames_per_second '' ''
    engine_row 'frames a second, pressed ten times a second' pressing.frames_per_second '' \
        'the animation frames, at most 60, within 1 %' near_animation_frames pressing
    engine_row "the browser's animation frames a second, pressed" pressing.animation_frames_per_second '' ''
    # The harness's own pace, which the game does not set: no target.
    engine_row "presses a second, the harness's" pressing.presses_per_second '' ''
    engine_row 'puts on the canvas a second, idle' idle.puts_per_second '' ''
    engine_row 'puts on the canvas for each credit, idle' idle.puts_per_credit '' '1, exactly' between 1 1
    engine_row 'puts on the canvas a second, pressed' pressing.puts_per_second '' ''
    engine_row 'credits a minute, idle' credits_per_minute '' '60, within 1 %' near 60 1
    engine_row "the page's own work per frame, idle, mean (ms)" own.mean_ms "$(get $own.cpu_ms_per_frame)" \
        'at most 0.75; WebKit 1.5' page_work_bound
    engine_row "the page's own work per frame, idle, median (ms)" own.median_ms "$(get $own.cpu_median_ms)" ''
    engine_row "the page's own work per frame, idle, 95th percentile (ms)" own.p95_ms "$(get $own.cpu_p95_ms)" ''
    engine_row 'frames timed' own.frames '' ''
    engine_row "the page's clock, its smallest step seen (ms)" own.clock_step_ms '' ''
    engine_row "CPU of all the browser's processes, idle, % of one core" cpu_share_percent \
        "$(get shm.cpu_share_percent)" ''
    engine_row "first visit: navigation to the first frame's paint, median (ms)" visits.game.median_ms '' \
        'within 300' at_most 300
    engine_row "first visit: fastest / slowest (ms)" visits.game.spread '' ''
    engine_row "the floor page's first visit, median (ms)" visits.floor.median_ms '' ''
    engine_row "the floor page's first visit: fastest / slowest (ms)" visits.floor.spread '' ''
    engine_row "first visit / the floor page's" visits.floor_ratio '' 'at most 1.5' at_most 1.5
    engine_row "first visit: over the network, brotli (KB)" visits.game.kb '' 'at most 200' at_most 200
    engine_row "first visit: over the network as the engine asked here, over http (KB)" visits.game.as_asked_kb '' ''
    cat <<EOF

### Displays of other rates, in Chromium

After buying the first automatic income (+1 every 60th frame), the game idle on the browser's own
animation frames, on displays of 60, 90, 100 and 144 Hz played as vsync timelines (a callback asked
for runs at the next vsync of a steady timeline and is handed that vsync's time), with Chromium's
frame rate limit and vsync off, and on timers every 7 ms. Frame times are those handed to the
callbacks that drew the frames, the display's own timeline; credits are counted where the points
line changes. "display, turns a second" is how fast the played display really ran on the wall clock.

| figure | the browser's own animation frames | 60 Hz | 90 Hz | 100 Hz | 144 Hz | frame rate limit and vsync off | timers every 7 ms | target | meets it |
|---|---|---|---|---|---|---|---|---|---|
EOF
    web_row 'frames per second' frames_per_second '60, within 0.5 %, on the played displays' near 60 0.5
    web_row 'credits per minute' credits_per_minute '60, within 0.5 %, on the played displays' near 60 0.5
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
    printf '\n## Targets\n\n'
    if [[ -s $misses_file ]]; then
        echo "Missed, with the columns that miss:"
        echo
        sed 's/^/- /' "$misses_file"
    else
        echo "Every figure with a target meets it."
    fi
} >"$report"
[[ ! -s $missing ]] || fail "figures missing: $(sort -u "$missing" | tr '\n' ' ')"

mkdir -p "$(dirname "$out")"
cp "$report" "$out"
cat "$out"
if [[ -s $misses_file ]]; then
    echo "bench: $(wc -l <"$misses_file") figures miss their target: $(paste -sd ';' "$misses_file" | sed 's/;/; /g')"
else
    echo "bench: every figure with a target meets it"
fi
