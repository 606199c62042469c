#!/usr/bin/env bash
# Runs every test that watches frames or time again and again while a load
# keeps every core busy, and prints how often each passed and failed: the
# dev build's labels e2e, orca, wayland, wine and the browser engines' (chromium,
# firefox, webkit), and the sanitized build's real windows (e2e, wayland). The
# wine and browser labels are there once the dev build knows the ports' releases
# (docs/testing.md); they test whatever dist/ holds. The load is stress-ng
# with twice as many workers as cores. Not part of ./test.sh.
# Usage: scripts/tests-under-load.sh [RUNS [LABEL...]]
#   RUNS: how many times each test runs (default 10)
#   LABEL: only these labels (default all of the above)
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
source scripts/lib/quietly.sh

runs=${1:-10}
shift || true
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "tests-under-load: RUNS must be a whole number above 0, not '$runs'" >&2
    exit 2
fi
wanted=("$@")

logs=build/test-logs/under-load
rm -rf "$logs"
mkdir -p "$logs"

ensure_packages_for tests orca load
quietly cmake --preset dev
quietly cmake --build --preset dev
quietly cmake --preset sanitize
quietly cmake --build --preset sanitize

# The labels of a build folder that watch frames or time.
watching_labels() {
    local build=$1 pattern=$2 label
    ctest --test-dir "$build" --print-labels | sed -n 's/^  //p' | while read -r label; do
        if [[ $label =~ $pattern ]] && { ((${#wanted[@]} == 0)) || [[ " ${wanted[*]} " == *" $label "* ]]; }; then
            echo "$label"
        fi
    done
}
mapfile -t dev_labels < <(watching_labels build/dev '^(e2e|orca|wayland|wine|chromium|firefox|webkit)$')
mapfile -t sanitize_labels < <(watching_labels build/sanitize '^(e2e|wayland)$')
for label in wine chromium firefox webkit; do
    if ! [[ " ${dev_labels[*]} " == *" $label "* ]] && { ((${#wanted[@]} == 0)) || [[ " ${wanted[*]} " == *" $label "* ]]; }; then
        echo "tests-under-load: no $label tests in build/dev: build the ports and configure it with them (docs/testing.md)" >&2
    fi
done
if [[ " ${dev_labels[*]} " =~ \ (chromium|firefox|webkit)\  ]]; then
    quietly bash -c 'cd tests/web && npm ci --no-audit --no-fund'
fi
if ((${#dev_labels[@]} + ${#sanitize_labels[@]} == 0)); then
    echo "tests-under-load: no test to run" >&2
    exit 2
fi

# Twice as many workers as cores: heavier than anything ./test.sh puts beside
# these tests.
workers=$((2 * $(nproc)))
stress-ng --cpu "$workers" --quiet &
load=$!
trap 'kill "$load" 2>/dev/null || true; wait "$load" 2>/dev/null || true' EXIT

# One line per test and run: build, name, Passed or the failure CTest names.
results=$logs/results
: >"$results"
run_labels() {
    local build=$1 run=$2 log
    shift 2
    (($# > 0)) || return 0
    local pattern
    pattern="^($(IFS='|'; echo "$*"))\$"
    log=$logs/$(basename "$build")-$run.log
    ctest --test-dir "$build" -L "$pattern" --output-on-failure >"$log" 2>&1 || true
    sed -nE 's/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: +([^ ]+) +\.* *(\**)([A-Za-z][A-Za-z ]*[a-z]).*$/\1 \3/p' "$log" |
        while read -r name outcome; do
            echo "$(basename "$build") $name $outcome"
        done >>"$results"
}
started=$SECONDS
for ((run = 1; run <= runs; ++run)); do
    echo "run $run of $runs ($((SECONDS - started)) s so far)" >&2
    run_labels build/dev "$run" "${dev_labels[@]}"
    run_labels build/sanitize "$run" "${sanitize_labels[@]}"
done

echo "Each test $runs times beside stress-ng --cpu $workers, in $((SECONDS - started)) s; logs in $logs"
awk '{ key = $1 " " $2; total[key]++; if ($3 == "Passed") passed[key]++; else { failed[key]++; how[key] = how[key] " " $3 } }
     END { for (key in total) printf "%-8s %-100s %3d passed %3d failed%s\n", substr(key, 1, index(key, " ") - 1),
                                     substr(key, index(key, " ") + 1), passed[key], failed[key], how[key] }' "$results" |
    sort
if [[ ! -s $results ]]; then
    echo "tests-under-load: no test result found in $logs" >&2
    exit 1
fi
! grep -qv ' Passed$' "$results"
