#!/usr/bin/env bash
# scripts/lib/on-xvfb.sh, which starts every Xvfb: the command runs on a server of
# the screen and MIT-SHM asked for and its status is the script's; a signal
# reaches it; an Xvfb that cannot come up is told in its own words; without a
# command, servers started side by side each get a display of their own, held
# until standard input ends or a signal comes, and then gone.
# Usage: on_xvfb_test.sh SOURCE_DIR
set -euo pipefail
shopt -s inherit_errexit
on_xvfb=$(realpath "$1")/scripts/lib/on-xvfb.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# --- the server the command runs on: "WxH depth" and whether MIT-SHM is there ---
describe='xdpyinfo | awk '\''/dimensions:/ { size = $2 } /depth of root window:/ { depth = $5 }
    $1 == "MIT-SHM" { shm = "MIT-SHM" } END { print size, depth, (shm ? shm : "no MIT-SHM") }'\'''
while IFS='|' read -r options expected; do
    read -ra arguments <<<"$options"
    status=0
    got=$("$on_xvfb" "${arguments[@]}" bash -c "$describe") || status=$?
    if ((status != 0)) || [[ $got != "$expected" ]]; then
        fail "on-xvfb.sh $options: expected '$expected', got ($status) '$got'"
    fi
done <<'EOF'
|1024x768 24 MIT-SHM
--screen 1600x1200x24|1600x1200 24 MIT-SHM
--no-shared-memory|1024x768 24 no MIT-SHM
--screen 640x480x16 --no-shared-memory|640x480 16 no MIT-SHM
EOF

status=0
"$on_xvfb" sh -c 'exit 3' || status=$?
((status == 3)) || fail "a command's status 3 came back as $status"

# --- an Xvfb that cannot come up: its words, status 1, no command run ---
status=0
"$on_xvfb" --screen 10x10x7 touch "$work/ran" 2>"$work/refused" || status=$?
if ((status != 1)) || ! grep -q "Couldn't add screen" "$work/refused" || [[ -e $work/ran ]]; then
    fail "a depth Xvfb refuses: status $status, command run: $([[ -e $work/ran ]] && echo yes || echo no), stderr: $(cat "$work/refused")"
fi

# --- a signal reaches the command ---
cat >"$work/catch.sh" <<'EOF'
# Writes down the signal named in $1 when it comes, and exits with 5.
trap 'echo "$1" >"$2/caught"; kill "$nap"; exit 5' "$1"
sleep 100 &
nap=$!
: >"$2/ready"
wait "$nap"
EOF
for signal in HUP INT TERM; do
    rm -f "$work/ready" "$work/caught"
    # SIGINT as from a terminal: a background job would ignore it.
    (
        trap - INT
        exec "$on_xvfb" bash "$work/catch.sh" "$signal" "$work"
    ) &
    pid=$!
    while [[ ! -e $work/ready ]] && kill -0 "$pid" 2>/dev/null; do
        sleep 0.05
    done
    kill "-$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    caught=$(cat "$work/caught" 2>/dev/null) || caught=nothing
    if ((status != 5)) || [[ $caught != "$signal" ]]; then
        fail "SIG$signal: the command caught $caught, status $status (expected $signal, 5)"
    fi
done

# --- without a command: "DISPLAY PID" of servers started side by side ---
servers=4
for ((i = 0; i < servers; ++i)); do
    mkfifo "$work/in$i" "$work/out$i"
    "$on_xvfb" <"$work/in$i" >"$work/out$i" &
    script[i]=$!
done
# Opened once every script has started, so that none holds another's.
for ((i = 0; i < servers; ++i)); do
    exec {fd}>"$work/in$i"
    hold[i]=$fd
done
displays=()
for ((i = 0; i < servers; ++i)); do
    if ! read -r display xvfb <"$work/out$i"; then
        fail "server $i printed no line"
        continue
    fi
    displays+=("$display")
    xvfb_pid[i]=$xvfb
    if [[ $(cat "/proc/$xvfb/comm" 2>/dev/null) != Xvfb ]] || ! DISPLAY=$display xdpyinfo >/dev/null; then
        fail "server $i: '$display $xvfb' is no Xvfb that answers"
    fi
done
distinct=$(printf '%s\n' "${displays[@]}" | sort -u | wc -l)
((distinct == servers)) || fail "$servers servers side by side got the displays ${displays[*]}"

# Each ends as its holder lets go, or at a signal; Xvfb with it.
for ((i = 0; i < servers; ++i)); do
    if ((i % 2 == 0)); then
        how="standard input closed" expected=0
        fd=${hold[i]}
        exec {fd}>&-
    else
        how=SIGTERM expected=143
        kill -TERM "${script[i]}"
    fi
    status=0
    wait "${script[i]}" || status=$?
    ((status == expected)) || fail "server $i, $how: status $status, expected $expected"
    if [[ -n ${xvfb_pid[i]-} ]] && kill -0 "${xvfb_pid[i]}" 2>/dev/null; then
        fail "server $i, $how: Xvfb ${xvfb_pid[i]} still runs"
    fi
done

if ((failures > 0)); then
    exit 1
fi
echo "on-xvfb.sh: screens, status, signals, a failed start and servers side by side as expected"
