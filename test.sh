#!/usr/bin/env bash
# Installs what building and testing need, builds, and runs every test: the
# Linux game as shipped, its Debian package and source release, the game on
# Wayland, the Windows release under Wine and the web build in Chromium,
# Firefox and WebKit, and the Linux suite once more under AddressSanitizer,
# LeakSanitizer and UBSan.
# Every build and test is a CMake preset (CMakePresets.json). Prints at the
# end how long each stage took.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")"
source scripts/ensure-packages.sh

logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"

# --- stages, and the jobs that run beside them ---
# Each stage's time, and the processor time it took (user and system, of its
# processes and those they waited for: not of a browser's helpers, which leave
# their parent): where the machine's cores are the limit, what a stage costs is
# the second.
timings=()
note_time() { # NAME SECONDS PROCESSOR_TIME_FILE
    timings+=("$(printf '%5d s %7s s  %s' "$2" "$(cat "$3" 2>/dev/null || echo '?')" "$1")")
}
# timed FILE COMMAND...: runs COMMAND, and writes the processor time it took to
# FILE. Under errexit, so that a failed COMMAND ends the shell with its status.
timed() {
    local file=$1 TIMEFORMAT=%U+%S
    shift
    { time "$@" 2>&4; } 4>&2 2>"$file.times"
    awk -F+ '{ printf "%d", $1 + $2 }' "$file.times" >"$file"
}
stage() { # NAME COMMAND...
    local name=$1 start=$SECONDS
    shift
    echo "test.sh: $name" >&2
    # In a subshell: a shell's time counts every child it reaps meanwhile, the
    # background jobs that end during the stage too.
    (timed "$logs/stage.cpu" "$@")
    note_time "$name" $((SECONDS - start)) "$logs/stage.cpu"
    check_jobs
}
# Jobs in the background, each a process group of its own with its log in
# $logs. They run at a lower priority than the foreground (nice 10 unless
# `priority` says otherwise), so that what the rest of the run waits for ends
# first: no test that watches a clock runs beside them.
declare -A job_pid job_start
log_of() {
    local name=${1,,}
    echo "$logs/${name//[^a-z]/-}.log"
}
background() { # NAME COMMAND...
    local name=$1
    shift
    echo "test.sh: $name, in the background (log: $(log_of "$name"))" >&2
    job_start[$name]=$SECONDS
    scripts/at-priority.sh "${priority:-10}" bash -ec "$(declare -f timed); timed \"\$@\"" \
        _ "$(log_of "$name").cpu" "$@" >"$(log_of "$name")" 2>&1 &
    job_pid[$name]=$!
}
finish() { # NAME: waits for the job, unless done with already, and shows its log
    local name=$1 status=0
    [[ -v job_pid[$name] ]] || return 0
    wait "${job_pid[$name]}" || status=$?
    unset "job_pid[$name]"
    cat "$(log_of "$name")"
    note_time "$name (in the background)" $((SECONDS - job_start[$name])) "$(log_of "$name").cpu"
    if ((status != 0)); then
        echo "test.sh: $name failed" >&2
        exit 1
    fi
}
# A job that ended early with a failure ends the run at once.
check_jobs() {
    local name
    for name in "${!job_pid[@]}"; do
        if ! kill -0 "${job_pid[$name]}" 2>/dev/null; then
            finish "$name"
        fi
    done
}
on_exit() {
    local status=$? name
    for name in "${!job_pid[@]}"; do
        kill -- -"${job_pid[$name]}" 2>/dev/null || true
        wait "${job_pid[$name]}" 2>/dev/null || true
        echo "test.sh: ended $name; its log:" >&2
        cat "$(log_of "$name")" >&2
    done
    echo
    echo "test.sh: time of each stage, and its processor time (those in the background overlap the others):"
    printf '%7s %9s  %s\n' time processor stage
    printf '%s\n' "${timings[@]}"
    printf '%5d s %7s    %s\n' "$SECONDS" "" "in all"
    ((status == 0)) && echo "test.sh: all passed" || echo "test.sh: FAILED" >&2
}
trap on_exit EXIT

# --- what building and testing need ---
packages() {
    ensure_packages_for tests lint deb windows web
    # sway refuses root, so a user of its own runs it when the tests run as root.
    scripts/test-user.sh
}
stage packages packages

# Two parts. First everything heavy, side by side: the builds, lint, the
# releases and the tests that watch no clock. Then, with nothing else running,
# the tests that watch frames, pages or clocks, so that their verdict does not
# depend on what else the machine is doing.

# --- builds, and the tests that watch no clock ---
# The other platforms' libraries, from Debian's sources: built once and cached,
# so usually at once; when not, they are the longest build of the run and
# everything of their platform waits for them, so they start first and the
# jobs beside them yield to them.
priority=0 background "third-party: web" scripts/third-party.sh web
priority=0 background "third-party: Windows" scripts/third-party.sh windows
# Wine and the browsers, which only the tests need (and the Linux build's
# configure, which names them), install while those libraries build.
stage "packages: Wine and the browsers" ensure_packages_for wine browser

# The Linux build is configured once, with the ports' tests, so that no stage
# rebuilds it while another runs tests from it; their releases are looked at
# when their tests run.
linux() {
    cmake --preset dev -DTRULLEVIPP_WINDOWS_BUILD="$PWD/dist/windows" -DTRULLEVIPP_WEB_BUILD="$PWD/dist/web" >/dev/null &&
        cmake --build --preset dev
}
stage "build: Linux" linux
# The test programs list their tests when CTest first runs after a build; once
# here, so that the runs side by side below do not each write those lists.
stage "tests: listed" ctest --preset dev -N
background "build: sanitizers" bash -c 'cmake --preset sanitize >/dev/null && cmake --build --preset sanitize'
# Lint reads the Linux files at once and the ports' once their libraries are
# there, from build folders of its own: the ports' builds below are made beside it.
background lint ./lint.sh build/dev build/lint-windows build/lint-web
background soak ctest --preset soak
background "tests: packaging" ctest --preset packaging
background "tests: scripts" ctest --preset scripts
stage "tests: quick" ctest --preset quick

finish "third-party: Windows"
stage "build: Windows" scripts/build-windows.sh
finish "third-party: web"
web() { scripts/build-web.sh && (cd tests/web && npm ci --no-audit --no-fund); }
stage "build: web" web
background "tests: releases" bash -c 'ctest --preset reproducible -E "^packaging\." && ctest --preset release'
# The sanitized build's tests without a window, beside the others.
finish "build: sanitizers"
stage "tests: sanitizers, without a window" ctest --preset sanitize -LE '^(e2e|wayland)$'
for name in "${!job_pid[@]}"; do
    finish "$name"
done

# --- the tests that watch frames, pages or clocks, alone ---
for label in e2e wayland bench wine; do
    stage "tests: $label" ctest --preset "$label"
done
# Two at a time: most of a browser test's time is the game's frames played at
# their own pace, which leaves the processors room for a second.
stage "tests: browsers" ctest --preset browser -j2
stage "tests: sanitizers, in a window" ctest --preset sanitize -L '^(e2e|wayland)$'
