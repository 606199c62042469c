# A virtual X server for the scripts that need a real window. Sourced.

# start_xvfb WORK_DIR: starts Xvfb on whatever display number is free (it
# writes the number through -displayfd) and sets xvfb_pid and xvfb_display.
# Fails, with Xvfb's own words on stderr, when it ends without coming up; a
# slow start is waited for as long as it takes.
start_xvfb() {
    local work=$1
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    while [[ $(wc -l <"$work/display") -lt 1 ]] && kill -0 "$xvfb_pid" 2>/dev/null; do
        sleep 0.1
    done
    xvfb_display=":$(head -n 1 "$work/display")"
    if [[ $xvfb_display == ":" ]]; then
        cat "$work/xvfb.log" >&2
        return 1
    fi
}

# end_process PID [SIGNAL]: ends a process started in the background and waits
# for it; does nothing for an empty PID.
end_process() {
    if [[ -n $1 ]]; then
        kill "-${2:-TERM}" "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
}
