# shellcheck shell=bash
# Sourced by the scripts that build on the way to something else.
#
# quietly COMMAND...
#   Runs COMMAND with its output held back, and shows that output, the
#   compiler's errors among it, only when COMMAND fails; returns its status.
quietly() {
    local log status=0
    log=$(mktemp)
    "$@" >"$log" 2>&1 || status=$?
    if ((status != 0)); then
        cat "$log" >&2
        echo "$(basename "$0"): failed ($status): $*" >&2
    fi
    rm -f "$log"
    return "$status"
}
