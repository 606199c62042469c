#!/usr/bin/env bash
# Builds the libraries the game links (SDL2, SDL2_ttf and what SDL2_ttf draws
# text with, FreeType and HarfBuzz) for another platform, from Debian's own
# source packages of the versions this machine's Linux build links, so that
# every platform draws the same pixels.
#
#   scripts/third-party.sh windows|web
#
# Prints the install prefix to use as CMAKE_PREFIX_PATH. Sources come through
# apt's own source download, checked against the archive's signatures, with a
# private apt configuration: the machine's apt set-up is left as it is. Each
# build is kept in the cache, keyed by the versions, the toolchain and the
# recipe below, and made only once.
#
# Cache: $TRULLEVIPP_CACHE, else $XDG_CACHE_HOME/trullevipp, else ~/.cache/trullevipp.
set -euo pipefail
shopt -s inherit_errexit

target=${1:?usage: scripts/third-party.sh windows|web}
repo=$(cd "$(dirname "$0")/.." && pwd)
cache=${TRULLEVIPP_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/trullevipp}
jobs=$(nproc)

log() { echo "third-party: $*" >&2; }

# Source package and version behind each library the Linux build links.
linked_sources() {
    local package
    for package in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfreetype6 libharfbuzz0b; do
        dpkg-query -W -f='${source:Package} ${source:Version}\n' "$package"
    done
}

# deb-src twins of the machine's own deb entries, in both of apt's formats.
write_source_list() {
    local parts=$1 file
    mkdir -p "$parts"
    rm -f "$parts"/*
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -e $file ]] || continue
        sed -E 's/^Types:.*/Types: deb-src/' "$file" >"$parts/$(basename "$file")"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -e $file ]] || continue
        sed -nE 's/^deb( |\t)/deb-src\1/p' "$file" >"$parts/$(basename "$file")"
    done
}

apt_private() {
    apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$cache/apt/sources" \
        -o Dir::State::Lists="$cache/apt/lists" -o Dir::Cache="$cache/apt/cache" \
        -o APT::Sandbox::User="$(id -un)" "$@"
}

# The archive's source index, read into the private lists.
read_source_index() {
    log "reading the archive's source index"
    mkdir -p "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial"
    write_source_list "$cache/apt/sources"
    apt_private update >&2
    touch "$cache/apt/lists/.updated"
}

# Whether the index read last offers that version of the source package.
source_listed() { # package version
    local records
    records=$(apt-cache -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$cache/apt/sources" \
        -o Dir::State::Lists="$cache/apt/lists" -o Dir::Cache="$cache/apt/cache" \
        showsrc --only-source "$1" 2>/dev/null) || return 1
    grep -qxF "Version: $2" <<<"$records"
}

# Unpacked, Debian's patches applied, in $cache/src/<package>-<version>.
fetch_source() {
    local package=$1 version=$2 tree="$cache/src/$1-$2"
    if [[ -f $tree/.complete ]]; then
        echo "$tree"
        return
    fi
    if [[ ! -f $cache/apt/lists/.updated ]]; then
        read_source_index
    fi
    # An index read before a point release no longer names the version the
    # machine now links: read it again.
    if ! source_listed "$package" "$version"; then
        log "$package $version is not in the source index read before"
        read_source_index
        if ! source_listed "$package" "$version"; then
            log "the archive offers no source of $package $version"
            exit 1
        fi
    fi
    log "fetching $package $version"
    local download
    download=$(mktemp -d "$cache/download.XXXXXX")
    (cd "$download" && apt_private source --download-only "$package=$version" >&2)
    rm -rf "$tree"
    mkdir -p "$cache/src"
    dpkg-source --no-check -x "$download"/*.dsc "$tree" >&2
    rm -rf "$download"
    touch "$tree/.complete"
    echo "$tree"
}

case $target in
windows)
    toolchain_version=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
    configure() { cmake -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-mingw64.cmake" "$@"; }
    ;;
web)
    source "$repo/scripts/emscripten-environment.sh"
    toolchain_version=$(emcc -dumpversion)
    configure() { emcmake cmake "$@"; }
    ;;
*)
    echo "third-party: unknown target '$target' (windows or web)" >&2
    exit 2
    ;;
esac

common=(-G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF)
build() {
    local name=$1 source=$2
    shift 2
    log "building $name for $target"
    # File names that reach the game (assertions' __FILE__) without the cache's
    # folder or the build's random one, so any machine builds the same game;
    # added beside whatever flags the recipe gives. The last match wins.
    # One file per library, as two may be configured at once.
    printf 'add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=%s/=;-ffile-prefix-map=%s/=>")\n' \
        "$cache" "$work" >"$work/$name-file-names.cmake"
    configure -S "$source" -B "$work/$name" "${common[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCMAKE_PROJECT_INCLUDE="$work/$name-file-names.cmake" "$@" >"$work/$name.log" 2>&1 &&
        cmake --build "$work/$name" -j"$jobs" >>"$work/$name.log" 2>&1 &&
        cmake --install "$work/$name" >>"$work/$name.log" 2>&1 || {
        tail -40 "$work/$name.log" >&2
        log "building $name failed"
        exit 1
    }
}

# What is built, and how: only this enters the cache key besides the versions
# and the toolchain, so editing the rest of this script rebuilds nothing.
recipe() {
    # Debian builds FreeType without HarfBuzz, and the game's fonts need neither
    # compressed nor bitmap-colour glyphs.
    build freetype "${tree[freetype]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    build harfbuzz "${tree[harfbuzz]}" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF \
        -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF
    build sdl2 "${tree[libsdl2]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    build sdl2_ttf "${tree[libsdl2-ttf]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
}

# The web page downloads every byte of these libraries that the game reaches,
# and runs their drawing every frame: only what the game uses, small, with
# SDL's frame handed to the canvas without a copy. Changes to the libraries'
# own files are patches in scripts/patches/<library>/, each saying why, applied
# to a copy of the source; the configuration headers are in
# scripts/web-libraries/.
if [[ $target == web ]]; then
    # A copy of a library's TREE with the patches in scripts/patches/NAME/
    # applied; prints where.
    patched() {
        local name=$1 tree=$2 patch
        mkdir -p "$work/src"
        cp -a "$tree" "$work/src/$name"
        for patch in "$repo/scripts/patches/$name"/*.patch; do
            patch -d "$work/src/$name" -p1 --quiet <"$patch"
        done
        echo "$work/src/$name"
    }
    recipe() {
        local config="$repo/scripts/web-libraries" small=(-DCMAKE_C_FLAGS_RELEASE="-Oz -DNDEBUG"
            -DCMAKE_CXX_FLAGS_RELEASE="-Oz -DNDEBUG") fast=(-DCMAKE_C_FLAGS_RELEASE="-O2 -mbulk-memory -DNDEBUG")
        # SDL with the window and its events only: no audio, joystick, haptic,
        # sensor, renderer, OpenGL or the like. Its blitters and fills run
        # every frame, so they are built for speed, with WebAssembly's bulk
        # memory operations (memory.fill and memory.copy, in every browser
        # since 2021: Safari 15.1 and iOS 15.1). Its configure checks are
        # many, each an emcc compile and link of its own, and take most of
        # the time: it starts at once, beside FreeType and HarfBuzz, which it
        # does not use.
        local sdl sdl_ttf
        sdl=$(patched sdl2 "${tree[libsdl2]}")
        sdl_ttf=$(patched sdl2-ttf "${tree[libsdl2-ttf]}")
        build sdl2 "$sdl" "${fast[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_AUDIO=OFF \
            -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF \
            -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_OPENGL=OFF \
            -DSDL_OPENGLES=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF &
        local sdl_build=$!
        # FreeType with the modules and options a CFF font needs, as Debian
        # builds it otherwise.
        build freetype "${tree[freetype]}" "${small[@]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
            -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
            -DCMAKE_C_FLAGS="-DFT_CONFIG_MODULES_H='<$config/freetype-modules.h>' -DFT_CONFIG_OPTIONS_H='<$config/freetype-options.h>'"
        # HarfBuzz's own smallest configuration: OpenType shaping of plain text.
        build harfbuzz "${tree[harfbuzz]}" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS="-DHB_TINY" -DHB_HAVE_FREETYPE=ON \
            -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
            -DHB_HAVE_INTROSPECTION=OFF
        wait "$sdl_build"
        build sdl2_ttf "$sdl_ttf" "${fast[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
            -DSDL2TTF_SAMPLES=OFF
    }
fi

key=$( (linked_sources; echo "$target $toolchain_version"; declare -p common; declare -f configure build recipe
    cat "$repo/cmake/toolchain-mingw64.cmake"
    [[ $target != web ]] || declare -f patched
    [[ $target != web ]] || cat "$repo"/scripts/patches/*/*.patch "$repo"/scripts/web-libraries/*) |
    sha256sum | cut -c1-16)
prefix="$cache/$target-$key"
if [[ -f $prefix/.complete ]]; then
    echo "$prefix"
    exit 0
fi
# One build of each platform's at a time, so the two platforms' builds can
# run side by side; whoever waited may find the libraries made meanwhile.
mkdir -p "$cache"
exec 9>"$cache/.lock-$target"
flock 9
if [[ -f $prefix/.complete ]]; then
    echo "$prefix"
    exit 0
fi

# Both platforms build from the same sources, fetched by one at a time.
declare -A tree
exec 8>"$cache/.lock"
flock 8
# Not `|| exit`: that would turn errexit off inside the substitution, and a
# failed fetch would go on to mark its half-unpacked tree complete.
sources=$(linked_sources)
while read -r package version; do
    tree[$package]=$(fetch_source "$package" "$version")
done <<<"$sources"
exec 8>&-

work=$(mktemp -d "$cache/build.XXXXXX")
# A library still building beside one that failed ends too.
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
rm -rf "$prefix"
recipe

touch "$prefix/.complete"
echo "$prefix"
