#!/usr/bin/env bash
# The stages of a run, and the jobs that run beside them, with the time and
# processor time of each, printed at the end with the run's verdict. Sourced:
#
#   logs=FOLDER; source scripts/lib/stages.sh
#   stage NAME COMMAND...         in the foreground
#   background NAME COMMAND...    its log in $logs; `priority=N` before it for nice N (default 10)
#   finish NAME                   waits for it and shows its log; its failure ends the run
set -euo pipefail
shopt -s inherit_errexit
stages_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${logs:?set logs to the folder for the logs}"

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
    "$stages_scripts/at-priority.sh" "${priority:-10}" bash -ec "$(declare -f timed); timed \"\$@\"" \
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
# A run that got to its end waits for the jobs it never finished, and their
# verdicts count; a run that failed ends them.
on_exit() {
    local status=$? name job_status
    for name in "${!job_pid[@]}"; do
        if ((status == 0)); then
            job_status=0
            wait "${job_pid[$name]}" || job_status=$?
            cat "$(log_of "$name")"
            note_time "$name (in the background)" $((SECONDS - job_start[$name])) "$(log_of "$name").cpu"
            if ((job_status != 0)); then
                echo "test.sh: $name failed" >&2
                status=1
            fi
            continue
        fi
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
    exit "$status"
}
trap on_exit EXIT
