# The Debian packages each purpose needs, in one place, and the function that
# installs those missing (through sudo when not root). Sourced by the scripts:
#
#   source scripts/ensure-packages.sh
#   ensure_packages_for game tests     # by purpose, the names below
#   ensure_packages xdotool            # or by package

# Building and running the game; the compiler cache is used where it is found.
# ATK's bridge puts the window on the accessibility bus for screen readers.
game_packages=(cmake ninja-build g++ pkg-config ccache libsdl2-dev libsdl2-ttf-dev libfontconfig-dev
    libatk-bridge2.0-dev fonts-comic-neue)
# The Linux tests: GoogleTest, the real window on Xvfb driven through XTEST and
# watched through DAMAGE; the hardening, the Debian package's checks and its
# desktop files (packaging.*); and the game on Wayland (label wayland): sway
# headless, grim for screenshots, jq to read sway's tree, EGL on Mesa. The
# wlroots virtual-pointer protocol's XML ships only in Debian's Rust bindings.
# The game read as a screen reader does: a session bus of the test's own and
# the accessibility bus on it, read through libatspi (with ATK's bridge).
tests_packages=(libgtest-dev fonts-dejavu-core xvfb libx11-dev libxtst-dev libxdamage-dev p7zip-full
    devscripts desktop-file-utils appstream xdotool x11-utils lintian
    sway grim jq libwayland-dev librust-wayland-protocols-dev libegl-mesa0 libgl1-mesa-dri
    dbus-daemon at-spi2-core)
# The game played with a real screen reader (label orca): Orca, speech through
# speech-dispatcher's dummy module into libao (its null driver), openbox to give
# windows the focus, and a GTK 3 dialog to tell the desktop's faults from the
# game's.
orca_packages=(orca speech-dispatcher speech-dispatcher-audio-plugins libao4 openbox python3-gi gir1.2-gtk-3.0
    python3-pyatspi xvfb dbus-daemon at-spi2-core libx11-dev libxtst-dev)
# ./lint.sh.
lint_packages=(clang-format clang-tidy cppcheck jq)
# scripts/tests-under-load.sh: a load that keeps every core busy.
load_packages=(stress-ng)
# Each release: the Debian package (dpkg-shlibdeps names its libraries, CPack
# asks `file`), the Windows game and its installer, the web page (fontTools
# cuts its font down). The Linux libraries name the versions the other
# platforms' libraries are built from.
deb_packages=(dpkg-dev file)
windows_packages=(dpkg-dev g++-mingw-w64-x86-64-posix nsis zip unzip)
web_packages=(dpkg-dev emscripten librsvg2-bin zip python3-fonttools)
# Each release built twice by reprotest, which varies the builds (the order of
# a folder's files through disorderfs, on FUSE; the clock through faketime;
# the locale, Estonian, which locales-all has built), and compared by
# diffoscope, which shows where they differ.
reproducible_packages=(reprotest diffoscope disorderfs faketime locales-all)
# Testing the releases: Wine for the Windows game (and fontTools, which renames
# a free face for its font test); the web page in Chromium, Firefox ESR and
# WebKitGTK's MiniBrowser, the last through its WebDriver on Xvfb; inotify-tools
# counts which files a page opened as files reads.
wine_packages=(wine wine64 python3-fonttools)
browser_packages=(chromium firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 xvfb inotify-tools)
# bench/run.sh: the Linux game on Xvfb with OpenGL forced on as well, the
# Windows game under Wine and the web page in each browser engine.
bench_packages=(xvfb libx11-dev libxtst-dev libxdamage-dev libgl1-mesa-dri wine wine64 emscripten
    chromium firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0)

# ensure_packages PACKAGE...: installs those not installed yet.
ensure_packages() {
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
            missing+=("$package")
        fi
    done
    if ((${#missing[@]} == 0)); then
        return 0
    fi
    local as_root=()
    if [[ $(id -u) -ne 0 ]]; then
        as_root=(sudo)
    fi
    echo "Installing: ${missing[*]}" >&2
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# ensure_packages_for PURPOSE...: game, tests, orca, lint, load, deb, windows,
# web, reproducible, wine, browser or bench; the game's own packages come with
# every one of them.
ensure_packages_for() {
    local purpose wanted=("${game_packages[@]}")
    for purpose in "$@"; do
        if ! declare -p "${purpose}_packages" >/dev/null 2>&1; then
            echo "ensure_packages_for: no purpose named '$purpose'" >&2
            return 2
        fi
        local -n list="${purpose}_packages"
        wanted+=("${list[@]}")
        unset -n list
    done
    ensure_packages "${wanted[@]}"
    # npm for the web build's Closure compiler, the browser tests and the
    # benchmark, but not Debian's where node came from elsewhere: asking apt
    # for it could replace that node.
    if [[ " $* " =~ \ (web|browser|bench)\  ]] && ! command -v npm >/dev/null; then
        ensure_packages npm
    fi
}
