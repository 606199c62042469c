#!/usr/bin/env bash
# Runs a command on an X server of its own: starts Xvfb on a free display,
# runs COMMAND with DISPLAY set to it, passes SIGTERM, SIGINT and SIGHUP on to
# it, ends the server once it has ended, and exits with its status. Every Xvfb
# of the tests, the benchmark and the screenshot starts here.
#
# Usage: on-xvfb.sh [--screen WxHxD] [--no-shared-memory] [COMMAND [ARG...]]
#   --screen WxHxD      the screen's size and depth (1024x768x24)
#   --no-shared-memory  no MIT-SHM: every image a client puts on the screen
#                       comes inside its request, so the server shows what the
#                       client had drawn when it sent it, not what it drew into
#                       a shared image by the time the server read it
#   without COMMAND     for a program that holds the server itself: prints
#                       "DISPLAY PID" (Xvfb's pid, for its processor time) on a
#                       line, and keeps the server while standard input is open
#
# Xvfb picks the display number itself and writes it through -displayfd once
# it accepts connections, so servers started side by side never take the same
# one (Debian's xvfb-run guesses a number from the lock files in /tmp, and
# keeps Xvfb's pid and words to itself). The start takes as long as it takes,
# with a note on stderr every 10 s; when Xvfb ends without coming up, what it
# printed goes to stderr and this exits with status 1.
set -euo pipefail
shopt -s inherit_errexit

usage() {
    echo "usage: on-xvfb.sh [--screen WxHxD] [--no-shared-memory] [COMMAND [ARG...]]" >&2
    exit 2
}
screen=1024x768x24
extensions=()
while (($# > 0)); do
    case $1 in
    --screen)
        (($# >= 2)) || usage
        screen=$2
        shift 2
        ;;
    --no-shared-memory)
        extensions=(-extension MIT-SHM)
        shift
        ;;
    --) shift && break ;;
    -*) usage ;;
    *) break ;;
    esac
done

work=$(mktemp -d)
xvfb_pid=
end_xvfb() {
    if [[ -n $xvfb_pid ]]; then
        kill -TERM "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" || true
    fi
    rm -rf "$work"
}
trap end_xvfb EXIT
# Until the command runs, a signal ends this, and so the server.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "${extensions[@]}" \
    3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {from_xvfb}<"$work/display"
waited=0
until read -r -t 10 -u "$from_xvfb" number; do
    # Not a timeout but the end of the pipe: Xvfb has ended.
    if (($? <= 128)); then
        cat "$work/xvfb.log" >&2
        echo "on-xvfb.sh: Xvfb ended without accepting connections" >&2
        exit 1
    fi
    waited=$((waited + 10))
    echo "still waiting after $waited s for Xvfb to accept connections" >&2
done
exec {from_xvfb}<&-
export DISPLAY=":$number"

if (($# == 0)); then
    echo "$DISPLAY $xvfb_pid"
    exec >/dev/null # that line is all
    set -- cat # until standard input ends
fi
# In the background, so that a signal can be passed on while it runs: with
# this one's standard input, and SIGINT and SIGQUIT as a terminal gives them
# (bash may have a background command ignore them).
(
    trap - INT QUIT
    exec "$@"
) <&0 &
command_pid=$!
interrupted=
for signal in HUP INT TERM; do
    trap "interrupted=1; kill -$signal $command_pid 2>/dev/null || true" "$signal"
done
# A trapped signal ends `wait` early, before the command's status is known:
# ask again, which gives it once the command has ended, however it was reaped.
status=0
wait "$command_pid" || status=$?
while [[ -n $interrupted ]]; do
    interrupted=
    status=0
    wait "$command_pid" || status=$?
done
exit "$status"
