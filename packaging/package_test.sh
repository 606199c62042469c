#!/usr/bin/env bash
# Builds the Debian package from a built build folder, checks what it holds
# and says, and starts the game from the unpacked package under Xvfb.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
source "$(dirname "$0")/../scripts/xvfb.sh"

build=$(realpath "$1")
version=$2
app_id=se.trullevipp.Trullevipp
work=$(mktemp -d)
xvfb_pid=
game_pid=

cleanup() {
    end_process "$game_pid" KILL
    end_process "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
expect_equal() { # what actual expected
    if [[ $2 != "$3" ]]; then
        fail "$1: expected '$3', got '$2'"
    fi
}

# --- build ---
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack could not build the package" >&2
    exit 1
fi
architecture=$(dpkg --print-architecture)
deb="$work/out/trullevipp_${version}_${architecture}.deb"
if [[ ! -f $deb ]]; then
    ls -l "$work/out" >&2
    echo "FAIL: no $deb" >&2
    exit 1
fi
echo "built $(basename "$deb")"

# --- control fields ---
field() { dpkg-deb -f "$deb" "$1"; }
expect_equal Package "$(field Package)" trullevipp
expect_equal Version "$(field Version)" "$version"
expect_equal Architecture "$(field Architecture)" "$architecture"
expect_equal Section "$(field Section)" games
expect_equal Recommends "$(field Recommends)" fonts-comic-neue
if ! [[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]]; then
    fail "Maintainer is not 'Name <address>': '$(field Maintainer)'"
fi
description=$(field Description)
expect_equal "Description's first line" "$(head -n 1 <<<"$description")" \
    "clicker game in Swedish: press the grey square, buy upgrades"
if ! grep -qF '("poäng")' <<<"$description"; then
    fail "Description lost its quotes or its ä: $description"
fi
if awk 'length($0) > 80 { found = 1 } END { exit !found }' <<<"$description"; then
    fail "Description has lines over 80 columns"
fi
# Computed from the binary by dpkg-shlibdeps: every library it links, with a version.
depends=$(field Depends)
for library in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1; do
    if ! [[ ", $depends," =~ ", $library (>= "[^\)]+")," ]]; then
        fail "Depends lacks a versioned $library: '$depends'"
    fi
done

# --- file list: exactly these files, nothing left over from the build ---
expected_files="./usr/bin/trullevipp
./usr/share/applications/$app_id.desktop
./usr/share/doc/trullevipp/LICENSE
./usr/share/doc/trullevipp/README.md
./usr/share/doc/trullevipp/docs/screenshot.png
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/metainfo/$app_id.metainfo.xml"
contents=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | sort)
expect_equal "files in the package" "$files" "$expected_files"
binary_mode=$(awk '$6 == "./usr/bin/trullevipp" { print $1, $2 }' <<<"$contents")
expect_equal "mode and owner of the game" "$binary_mode" "-rwxr-xr-x root/root"

# --- unpacked: the desktop files validate and the game starts from there ---
root="$work/root"
dpkg-deb -x "$deb" "$root"
if ! desktop-file-validate "$root/usr/share/applications/$app_id.desktop"; then
    fail "desktop entry does not validate"
fi
# The tree as a whole: metainfo, the desktop entry it launches and its icon.
if ! appstreamcli validate-tree --no-net "$root" >"$work/appstream.log" 2>&1; then
    cat "$work/appstream.log" >&2
    fail "AppStream metadata does not validate"
fi

if ! start_xvfb "$work"; then
    echo "FAIL: Xvfb did not start" >&2
    exit 1
fi
display=$xvfb_display

env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display" \
    "$root/usr/bin/trullevipp" </dev/null >"$work/game.log" 2>&1 &
game_pid=$!
if window=$(DISPLAY="$display" timeout 20 xdotool search --sync --name '^Trullevipp$' | head -n 1); then
    size=$(DISPLAY="$display" xwininfo -id "$window" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }')
    expect_equal "window size" "$size" 800x600
else
    fail "no window named Trullevipp appeared within 20 s"
fi
kill -TERM "$game_pid" 2>/dev/null || true
status=0
wait "$game_pid" || status=$?
game_pid=
expect_equal "exit status after SIGTERM" "$status" 0
if [[ -s $work/game.log ]]; then
    fail "the game printed: $(cat "$work/game.log")"
fi

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "package checks passed"
