#!/usr/bin/env bash
# Installs what building and testing need, builds, and runs every test: the
# Linux game as shipped, its Debian package and source release, the game on
# Wayland, the Windows release under Wine and the web build in Chromium,
# Firefox and WebKit; then the Linux suite once more under AddressSanitizer,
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
timings=()
note_time() { timings+=("$(printf '%5d s  %s' "$2" "$1")"); }
stage() { # NAME COMMAND...
    local name=$1 start=$SECONDS
    shift
    echo "test.sh: $name" >&2
    "$@"
    note_time "$name" $((SECONDS - start))
    check_jobs
}
# Jobs in the background, each a process group of its own with its log in
# $logs. They only compute and watch no clock, and run at a low priority
# (the lowest unless `priority` says otherwise), so that the tests that count
# frames beside them keep their pace.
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
    setsid nice -n "${priority:-19}" "$@" >"$(log_of "$name")" 2>&1 &
    job_pid[$name]=$!
}
finish() { # NAME: waits for the job, unless done with already, and shows its log
    local name=$1 status=0
    [[ -v job_pid[$name] ]] || return 0
    wait "${job_pid[$name]}" || status=$?
    unset "job_pid[$name]"
    cat "$(log_of "$name")"
    note_time "$name (in the background)" $((SECONDS - job_start[$name]))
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
    echo "test.sh: time of each stage (those in the background overlap the others):"
    printf '%s\n' "${timings[@]}"
    printf '%5d s  %s\n' "$SECONDS" "in all"
    ((status == 0)) && echo "test.sh: all passed" || echo "test.sh: FAILED" >&2
}
trap on_exit EXIT

# --- what building and testing need ---
packages() {
    ensure_packages_for tests lint deb windows web wine browser
    # sway refuses root, so a user of its own runs it when the tests run as root.
    scripts/test-user.sh
}
stage packages packages

# The other platforms' libraries, from Debian's sources: built once and cached,
# so usually at once; when not, the two platforms side by side while the Linux
# game is built and tested, ahead of the other jobs, as the rest waits for them:
# the web's first, the longest by far (emscripten's slow configure checks).
# Not at the tests' own priority: beside its several compilers at once the
# frame tests' random play, 13 s alone, ran out of its 60 s.
priority=10 background "third-party: Windows" scripts/third-party.sh windows
priority=5 background "third-party: web" scripts/third-party.sh web

# --- the Linux game, its tests and its package ---
linux() { cmake --preset dev "$@" >/dev/null && cmake --build --preset dev; }
stage "build: Linux" linux
# The test programs list their tests when CTest first runs after a build; once
# here, so that the runs side by side below do not each write those lists.
stage "tests: listed" ctest --preset dev -N
# The soak and the builds compute and watch no clock: they run beside the
# tests that count frames, which keep the CPU first.
background soak ctest --preset soak
background "tests: packaging" ctest --preset packaging
background "tests: scripts" ctest --preset scripts
# The sanitizers' build needs nothing of the ports: it fills the time the
# ports' libraries take where they are built.
background "build: sanitizers" bash -c 'cmake --preset sanitize >/dev/null && cmake --build --preset sanitize'
for label in quick e2e wayland bench; do
    stage "tests: $label" ctest --preset "$label"
done

# --- the ports ---
finish "third-party: Windows"
finish "third-party: web"
stage "build: Windows" scripts/build-windows.sh
web() { scripts/build-web.sh && (cd tests/web && npm ci --no-audit --no-fund); }
stage "build: web" web
# Now with the tests of the Windows release and the web build.
stage "build: Linux, the ports' tests" linux -DTRULLEVIPP_WINDOWS_BUILD="$PWD/dist/windows" \
    -DTRULLEVIPP_WEB_BUILD="$PWD/dist/web"
stage "tests: listed again" ctest --preset dev -N
# Lint and the release builds watch no clock either.
background lint ./lint.sh build/dev
background "tests: releases" bash -c 'ctest --preset reproducible -E "^packaging\." && ctest --preset release'
# The browser engines two at a time: most of their tests' time is the
# game's frames played at their own pace, which leaves the processors room.
stage "tests: browsers" ctest --preset browser -j2
# Wine's tests and the sanitized build's side by side, both at the tests' own
# priority: each counts frames of its own windows, and holds under load.
finish "build: sanitizers"
priority=0 background "tests: sanitizers" ctest --preset sanitize
stage "tests: wine" ctest --preset wine
finish "tests: sanitizers"

for name in "${!job_pid[@]}"; do
    finish "$name"
done
