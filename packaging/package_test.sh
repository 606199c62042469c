#!/usr/bin/env bash
# Checks what the Debian package holds and says, lets lintian judge it, starts
# the game from the unpacked package on the X server in DISPLAY, and installs
# the plain build under a prefix of its own.
# Usage: scripts/lib/on-xvfb.sh packaging/package_test.sh DEB_DIR VERSION BUILD_DIR SOURCE_DIR
#   (DEB_DIR holds the one package; on-xvfb.sh gives it an Xvfb of its own)
set -euo pipefail
shopt -s inherit_errexit
: "${DISPLAY:?no X server: run this through scripts/lib/on-xvfb.sh}"

debs=("$1"/*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
    echo "FAIL: not exactly one package in $1: ${debs[*]}" >&2
    exit 1
fi
deb=$(realpath "${debs[0]}")
version=$2
build=$(realpath "$3")
source_dir=$(realpath "$4")
app_id=se.trullevipp.Trullevipp
work=$(mktemp -d)
game_pid=

cleanup() {
    if [[ -n $game_pid ]]; then
        kill -KILL "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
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

architecture=$(dpkg --print-architecture)
expect_equal "package file" "$(basename "$deb")" "trullevipp_${version}_${architecture}.deb"
echo "checking $(basename "$deb")"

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
expected_files="./usr/games/trullevipp
./usr/share/applications/$app_id.desktop
./usr/share/doc/trullevipp/README.md
./usr/share/doc/trullevipp/changelog.gz
./usr/share/doc/trullevipp/copyright
./usr/share/doc/trullevipp/docs/screenshot.png
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/man/man6/trullevipp.6.gz
./usr/share/metainfo/$app_id.metainfo.xml"
contents=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | sort)
expect_equal "files in the package" "$files" "$expected_files"
binary_mode=$(awk '$6 == "./usr/games/trullevipp" { print $1, $2 }' <<<"$contents")
expect_equal "mode and owner of the game" "$binary_mode" "-rwxr-xr-x root/root"

# --- lintian: no error and no warning; the rest is shown ---
if ! lintian --fail-on error,warning --info --pedantic "$deb" >"$work/lintian.log" 2>&1; then
    fail "lintian: $(cat "$work/lintian.log")"
elif grep -q '^[EW]: ' "$work/lintian.log"; then
    fail "lintian: $(cat "$work/lintian.log")"
fi
if grep -q '^[IPX]: ' "$work/lintian.log"; then
    echo "lintian's informational and pedantic tags:"
    grep '^[IPX]: ' "$work/lintian.log"
fi

# --- unpacked: the desktop files validate and the game starts from there ---
root="$work/root"
dpkg-deb -x "$deb" "$root"
doc="$root/usr/share/doc/trullevipp"
zcat "$doc/changelog.gz" >"$work/changelog"
expect_equal "version in the changelog" "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" "$version"
# The copyright file's licence is LICENSE's, word for word.
licence=$(awk '/^License: Expat$/ { n++; next } n == 2' "$doc/copyright" | sed 's/^ //; s/^\.$//')
expect_equal "licence in the copyright file" "$licence" "$(tail -n +5 "$source_dir/LICENSE")"
expect_equal "desktop entry's Exec" "$(grep '^Exec=' "$root/usr/share/applications/$app_id.desktop")" \
    "Exec=/usr/games/trullevipp"
if ! desktop-file-validate "$root/usr/share/applications/$app_id.desktop"; then
    fail "desktop entry does not validate"
fi
# The tree as a whole: metainfo, the desktop entry it launches and its icon.
if ! appstreamcli validate-tree --no-net "$root" >"$work/appstream.log" 2>&1; then
    cat "$work/appstream.log" >&2
    fail "AppStream metadata does not validate"
fi

env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$root/usr/games/trullevipp" </dev/null >"$work/game.log" 2>&1 &
game_pid=$!
# The window, however long a busy machine takes to show it, while the game runs.
window=
while [[ -z $window ]] && kill -0 "$game_pid" 2>/dev/null; do
    window=$(xdotool search --name '^Trullevipp$' | head -n 1) || true
    [[ -n $window ]] || sleep 0.1
done
if [[ -n $window ]]; then
    size=$(xwininfo -id "$window" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }')
    expect_equal "window size" "$size" 800x600
else
    fail "the game ended without showing a window named Trullevipp"
fi
kill -TERM "$game_pid" 2>/dev/null || true
status=0
wait "$game_pid" || status=$?
game_pid=
expect_equal "exit status after SIGTERM" "$status" 0
if [[ -s $work/game.log ]]; then
    fail "the game printed: $(cat "$work/game.log")"
fi

# --- a plain install keeps bin/, and the menu entry follows it ---
prefix="$work/prefix"
if cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    for file in bin/trullevipp share/doc/trullevipp/LICENSE share/man/man6/trullevipp.6.gz; do
        [[ -f $prefix/$file ]] || fail "plain install: no $file"
    done
    expect_equal "plain install's Exec" "$(grep '^Exec=' "$prefix/share/applications/$app_id.desktop")" \
        "Exec=$prefix/bin/trullevipp"
else
    fail "cmake --install: $(cat "$work/install.log")"
fi

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "package checks passed"
