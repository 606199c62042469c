#!/usr/bin/env bash
# Builds the libraries the game links (SDL2, SDL2_ttf and what SDL2_ttf draws
# text with, FreeType and HarfBuzz) for another platform, from Debian's own
# source packages of the versions this machine's Linux build links, so that
# every platform draws the same pixels.
#
#   scripts/third-party.sh [--run-checks|--record-checks] windows|web
#
# Prints the install prefix to use as CMAKE_PREFIX_PATH. Sources come through
# apt's own source download, checked against the archive's signatures, with a
# private apt configuration: the machine's apt set-up is left as it is. Each
# build is kept in the cache, keyed by the versions, the toolchain and the
# recipe below, and made only once.
#
# A library's configure checks (for the web each an emcc compile and link, a
# few seconds apiece) are answered from scripts/configure-checks/TARGET-NAME.cmake,
# an initial cache of what they found, when that file was made for exactly
# this build of the library; otherwise they run, and a line says so.
#   --run-checks     run every check, reading no answers (what the answers
#                    must equal: tests/scripts/configure_checks_test.sh)
#   --record-checks  build without the answers, in a folder of its own, and
#                    write every library's answers file anew; prints their names
set -euo pipefail
shopt -s inherit_errexit

checks=answered
case ${1:-} in
--run-checks) checks=run && shift ;;
--record-checks) checks=record && shift ;;
esac
target=${1:?usage: scripts/third-party.sh [--run-checks|--record-checks] windows|web}
repo=$(cd "$(dirname "$0")/.." && pwd)
cache=$("$repo/scripts/lib/cache-folder.sh")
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

# What the configure checks' results depend on in the toolchain: the packages
# of the compiler, the linker and the target's headers and libraries, and
# CMake. (Not Node.js, which emcc runs only to write a program's JavaScript.)
# One not installed is left out: the answers then do not match.
toolchain_packages() {
    dpkg-query -W -f='${Package} ${Version}, ' "$@" 2>/dev/null || true
    cmake --version | sed -n 1p
}

case $target in
windows)
    toolchain_version=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
    toolchain_identity() { toolchain_packages gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix \
        binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev; }
    configure() { cmake -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-mingw64.cmake" "$@"; }
    ;;
web)
    source "$repo/scripts/lib/emscripten-environment.sh"
    toolchain_version=$(emcc -dumpversion)
    toolchain_identity() { toolchain_packages emscripten clang-14 lld-14 llvm-14 binaryen; }
    configure() { emcmake cmake "$@"; }
    ;;
*)
    echo "third-party: unknown target '$target' (windows or web)" >&2
    exit 2
    ;;
esac

# What a library's configure checks found depends on, one line each: the
# toolchain, the library's source as configured, the configure's arguments
# (with the folders that differ between runs named by role) and the files of
# the libraries of this build it is configured against ($against, as the
# recipe names them: their checks link them). Its answers file must name
# exactly these.
checks_made_for() { # source arguments...
    local source=$1 library
    shift
    echo "# made for toolchain: $(toolchain_identity)"
    echo "# made for source: $(sed -nE '1s/^([^ ]+) \(([^)]+)\).*/\1 \2/p' "$source/debian/changelog")," \
        "files sha256 $( (cd "$source" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum) |
            sha256sum | cut -c1-16)"
    printf '# made for argument: %s\n' "$@" |
        sed -e "s|$prefix|<prefix>|g; s|$work|<work>|g; s|$cache|<cache>|g; s|$repo|<repo>|g"
    for library in ${against:-}; do
        echo "# made for library: $library, files sha256 $(xargs cat <"$work/$library/install_manifest.txt" |
            sed "s|$prefix|<prefix>|g" | sha256sum | cut -c1-16)"
    done
}

# The entries that CMake's check modules (and try_compile) leave in a cache,
# told by their descriptions, as the set() commands that make them again.
check_entries() { # CMakeCache.txt
    awk '/^\/\// { doc = substr($0, 3); next }
        match($0, /^[A-Za-z0-9_.+-]+:INTERNAL=/) && doc ~ /^(Have |Test |Result of |CHECK_TYPE_SIZE|PIE |NO_PIE )/ {
            name = substr($0, 1, RLENGTH - 10); value = substr($0, RLENGTH + 1)
            gsub(/[\\"$]/, "\\\\&", value); gsub(/[\\"$]/, "\\\\&", doc)
            printf "set(%s \"%s\" CACHE INTERNAL \"%s\")\n", name, value, doc
        }
        { doc = "" }' "$1" | LC_ALL=C sort
}

# A library's answers file, from what its configure found.
record_checks() { # name made-for
    local file="$repo/scripts/configure-checks/$target-$1.cmake"
    mkdir -p "$(dirname "$file")"
    {
        echo "# What the configure checks of $1 for $target found, to answer them without"
        echo "# compiling (scripts/third-party.sh). Written by"
        echo "# \`scripts/third-party.sh --record-checks $target\`; used only as made for:"
        echo "$2"
        check_entries "$work/$1/CMakeCache.txt"
    } >"$file"
    echo "$file"
}

common=(-G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF)
build() {
    local name=$1 source=$2
    shift 2
    # File names that reach the game (assertions' __FILE__) without the cache's
    # folder or the build's random one, so any machine builds the same game;
    # added beside whatever flags the recipe gives. The last match wins.
    # One file per library, as two may be configured at once.
    printf 'add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=%s/=;-ffile-prefix-map=%s/=>")\n' \
        "$cache" "$work" >"$work/$name-file-names.cmake"
    local arguments=("${common[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PROJECT_INCLUDE="$work/$name-file-names.cmake" "$@")
    local answers="$repo/scripts/configure-checks/$target-$name.cmake" made_for answered=() how="" other
    made_for=$(checks_made_for "$source" "${arguments[@]}")
    if [[ $checks != answered ]]; then
        how=", running its configure checks"
    elif [[ ! -f $answers ]]; then
        how=", running its configure checks: there is no ${answers#"$repo/"}"
    elif [[ $(grep '^# made for ' "$answers") == "$made_for" ]]; then
        answered=(-C "$answers")
        how=", its configure checks answered by ${answers#"$repo/"}"
    else
        other=$({ diff <(grep '^# made for ' "$answers") - <<<"$made_for" || true; } |
            sed -n 's/^[<>] # made for \([a-z]*\).*/\1/p' | sed -n 1p)
        how=", running its configure checks: ${answers#"$repo/"} was made for another $other"
    fi
    if [[ $checks == answered && ${#answered[@]} == 0 ]]; then
        how+="; \`scripts/third-party.sh --record-checks $target\` writes it anew"
    fi
    log "building $name for $target$how"
    configure "${answered[@]}" -S "$source" -B "$work/$name" "${arguments[@]}" >"$work/$name.log" 2>&1 &&
        cmake --build "$work/$name" -j"$jobs" >>"$work/$name.log" 2>&1 &&
        cmake --install "$work/$name" >>"$work/$name.log" 2>&1 || {
        tail -40 "$work/$name.log" >&2
        log "building $name failed"
        exit 1
    }
    # A check that the answers do not hold ran, and left an entry of its own.
    if ((${#answered[@]})) && ! check_entries "$work/$name/CMakeCache.txt" | cmp -s - <(grep '^set(' "$answers"); then
        log "$name: configure checks ran that ${answers#"$repo/"} does not answer"
    fi
    if [[ $checks == record ]]; then
        record_checks "$name" "$made_for"
    fi
}

# What is built, and how: only this enters the cache key besides the versions
# and the toolchain, so editing the rest of this script rebuilds nothing.
recipe() {
    # Debian builds FreeType without HarfBuzz, and the game's fonts need neither
    # compressed nor bitmap-colour glyphs.
    build freetype "${tree[freetype]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    against=freetype build harfbuzz "${tree[harfbuzz]}" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF \
        -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF
    build sdl2 "${tree[libsdl2]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    against="sdl2 freetype harfbuzz" build sdl2_ttf "${tree[libsdl2-ttf]}" -DSDL2TTF_VENDORED=OFF \
        -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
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
        # Of SDL's blitters only those that blend (SDL_blit_A.c): the game
        # blends SDL_ttf's text onto its window and blits nothing else, and the
        # rest, which convert between pixel formats it never uses, were most
        # of SDL's code in the WebAssembly. The same blitter runs as before.
        local sdl sdl_ttf harfbuzz
        sdl=$(patched sdl2 "${tree[libsdl2]}")
        sdl_ttf=$(patched sdl2-ttf "${tree[libsdl2-ttf]}")
        harfbuzz=$(patched harfbuzz "${tree[harfbuzz]}")
        build sdl2 "$sdl" "${fast[@]}" -DCMAKE_C_FLAGS="-DSDL_LEAN_AND_MEAN=1 -DSDL_HAVE_BLIT_A=1" \
            -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_AUDIO=OFF \
            -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF \
            -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_OPENGL=OFF \
            -DSDL_OPENGLES=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF &
        local sdl_build=$!
        # FreeType with the modules and options a CFF font needs, as Debian
        # builds it otherwise.
        build freetype "${tree[freetype]}" "${small[@]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
            -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
            -DCMAKE_C_FLAGS="-DFT_CONFIG_MODULES_H='<$config/freetype-modules.h>' -DFT_CONFIG_OPTIONS_H='<$config/freetype-options.h>'"
        # HarfBuzz's own smallest configuration: OpenType shaping of plain
        # text, with its default shaper only.
        against=freetype build harfbuzz "$harfbuzz" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
            -DCMAKE_CXX_FLAGS="-DHB_TINY" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF \
            -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF
        wait "$sdl_build"
        against="sdl2 freetype harfbuzz" build sdl2_ttf "$sdl_ttf" "${fast[@]}" -DSDL2TTF_VENDORED=OFF \
            -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
    }
fi

key=$( (linked_sources; echo "$target $toolchain_version"; declare -p common; declare -f configure build recipe
    cat "$repo/cmake/toolchain-mingw64.cmake"
    [[ $target != web ]] || declare -f patched
    [[ $target != web ]] || cat "$repo"/scripts/patches/*/*.patch "$repo"/scripts/web-libraries/*
    for answers in "$repo/scripts/configure-checks/$target"-*.cmake; do
        [[ ! -e $answers ]] || cat "$answers"
    done) |
    sha256sum | cut -c1-16)
prefix="$cache/$target-$key"
mkdir -p "$cache"
# Recording builds in a folder of its own, whatever the cache holds.
if [[ $checks != record ]]; then
    if [[ -f $prefix/.complete ]]; then
        echo "$prefix"
        exit 0
    fi
    # One build of each platform's at a time, so the two platforms' builds can
    # run side by side; whoever waited may find the libraries made meanwhile.
    exec 9>"$cache/.lock-$target"
    flock 9
    if [[ -f $prefix/.complete ]]; then
        echo "$prefix"
        exit 0
    fi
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
if [[ $checks == record ]]; then
    prefix=$work/prefix
fi
rm -rf "$prefix"
recipe
if [[ $checks == record ]]; then
    exit 0
fi

touch "$prefix/.complete"
echo "$prefix"
