#!/usr/bin/env bash
# Runs COMMAND at the nice value NICE, as a session of its own (a process group
# that `kill -- -PID` ends whole).
#   scripts/lib/at-priority.sh NICE COMMAND...
# A new session is a scheduling group of its own where the kernel groups by
# session (autogroup, on by default in Debian's kernels), and the processors
# are shared between groups by the group's nice value alone: a process's own
# nice then only ranks it within its session. So the group's value is set too.
set -euo pipefail
shopt -s inherit_errexit
nice_value=$1
shift
if [[ $$ != "$(ps -o sid= -p $$ | tr -d ' ')" ]]; then
    exec setsid "$0" "$nice_value" "$@"
fi
if [[ -w /proc/self/autogroup ]]; then
    # Without root the kernel takes one such change per tenth of a second.
    for _ in {1..50}; do
        echo "$nice_value" 2>/dev/null >/proc/self/autogroup && break
        sleep 0.1
    done
fi
exec nice -n "$nice_value" "$@"
