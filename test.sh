#!/usr/bin/env bash
# Installs what building and testing need, builds, and runs every test: the
# Linux game as shipped, played by ear with Orca, its Debian package and source
# release, the game on Wayland, the Windows release under Wine and the web build in Chromium,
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
source scripts/lib/stages.sh

# --- what building and testing need ---
packages() {
    ensure_packages_for tests orca lint deb windows web reproducible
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
# there, in builds of its own (build/lint-*): the ports' builds below are made beside it.
background lint ./lint.sh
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
stage "tests: sanitizers, without a window" ctest --preset sanitize -LE '^(e2e|orca|wayland)$'
for name in "${!job_pid[@]}"; do
    finish "$name"
done

# --- the tests that watch frames, pages or clocks, alone ---
for label in e2e orca wayland bench; do
    stage "tests: $label" ctest --preset "$label"
done
# Two at a time: a Wine test waits for Wine to start for most of its time, and
# a browser test for the game's frames played at their own pace, which leaves
# the processors room for a second.
stage "tests: wine" ctest --preset wine -j2
stage "tests: browsers" ctest --preset browser -j2
stage "tests: sanitizers, in a window" ctest --preset sanitize -L '^(e2e|wayland)$'
