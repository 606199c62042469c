#!/usr/bin/env bash
# ./test.sh's stages and background jobs (scripts/lib/stages.sh): a failure
# anywhere, in the foreground or in a job beside it, ends the run with a
# failure and shows why; a run where all passed says so and ends with 0.
# Usage: stages_test.sh SOURCE_DIR
set -euo pipefail
shopt -s inherit_errexit
stages=$(realpath "$1/scripts/lib/stages.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# [what, the run, whether it passes, what its output must hold]
cases=(
    "all passing" 'background job bash -c "echo from the job"; stage step true; finish job' \
        pass 'from the job'
    "a stage failing" 'stage step false; stage later echo LATER' \
        fail ''
    "a function's first step failing" 'steps() { false; echo SECOND STEP; }; stage step steps' \
        fail ''
    "a job failing while a stage runs" 'background job bash -c "echo the job says why; exit 3"
        stage step bash -c "while kill -0 ${job_pid[job]} 2>/dev/null; do sleep 0.1; done"; stage later echo LATER' \
        fail 'the job says why'
    "a job failing, waited for" 'background job bash -c "echo the job says why; exit 3"; finish job; echo LATER' \
        fail 'the job says why'
    "a job failing after the last stage" 'background job bash -c "sleep 1; echo the job says why; exit 3"; stage step true' \
        fail 'the job says why'
    "a job passing after the last stage" 'background job bash -c "sleep 1; echo from the job"; stage step true' \
        pass 'from the job'
)
for ((i = 0; i < ${#cases[@]}; i += 4)); do
    what=${cases[i]} run=${cases[i + 1]} verdict=${cases[i + 2]} shown=${cases[i + 3]}
    status=0
    output=$(cd "$work" && bash -c "set -euo pipefail; shopt -s inherit_errexit; logs=$work/logs-$i
        mkdir -p \"\$logs\"; source '$stages'; $run" 2>&1) || status=$?
    if [[ $verdict == pass ]]; then
        ((status == 0)) || fail "$what: ended with $status"
        [[ $output == *"all passed"* ]] || fail "$what: no 'all passed' in: $output"
        [[ $output =~ [0-9]+\ s\ +[0-9]+\ s\ +step ]] || fail "$what: no times for its stage in: $output"
        [[ $output =~ [0-9]+\ s\ +[0-9]+\ s\ +job\ \(in\ the\ background\) ]] || fail "$what: no times for its job in: $output"
    else
        ((status != 0)) || fail "$what: ended with 0"
        [[ $output == *FAILED* && $output != *"all passed"* ]] || fail "$what: no 'FAILED' alone in: $output"
    fi
    [[ $output != *LATER* && $output != *"SECOND STEP"* ]] || fail "$what: went on after the failure: $output"
    [[ -z $shown || $output == *"$shown"* ]] || fail "$what: does not show '$shown': $output"
done

if ((failures > 0)); then
    exit 1
fi
echo "$((${#cases[@]} / 4)) runs, each with the verdict it earned"
