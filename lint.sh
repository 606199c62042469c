#!/usr/bin/env bash
# clang-format, clang-tidy and cppcheck over the repository's C++ files; any
# finding fails, and so does a file that no build compiles. clang-tidy and
# cppcheck read each file as its own platform builds it, in lint builds of
# their own: the Linux build with its tests, the Windows build (MinGW-w64) and
# the web build (emscripten). In those builds clang-tidy is the compile step
# (scripts/lib/lint-step.sh), so that ninja reads again only what a change reaches;
# cppcheck reads their compile_commands.json.
# The ports' builds are configured here, or again when their libraries changed,
# once the Linux build's files are done: their libraries may still be building.
#   ./lint.sh [LINUX_BUILD [WINDOWS_BUILD [WEB_BUILD]]]
#   (default build/lint-linux build/lint-windows build/lint-web)
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
source scripts/lib/configure-port.sh
source scripts/lib/quietly.sh

ensure_packages_for lint
linux=${1:-build/lint-linux}
windows=${2:-build/lint-windows}
web=${3:-build/lint-web}
step=$PWD/scripts/lib/lint-step.sh
# GCC's own warning options mean nothing to clang, nor do some of its code
# generation flags; the rest of each build's flags apply as they are.
tidy_flags=(--quiet --extra-arg=-Wno-unknown-warning-option --extra-arg=-Wno-unused-command-line-argument)
lint_settings() { # CLANG_TIDY_ARG...: the CMake settings that make a build lint
    local IFS=';'
    echo "-DCMAKE_CXX_COMPILER_LAUNCHER:STRING=$step;object"
    # The tests' helpers wait for the game to be linked (tests/harness).
    echo "-DCMAKE_CXX_LINKER_LAUNCHER:STRING=$step;object"
    echo "-DCMAKE_CXX_CLANG_TIDY:STRING=$step;tidy;${tidy_flags[*]}${*:+;$*}"
}
# What clang (Debian's, for clang-tidy) needs to read a file as the other
# compilers build it: their targets, MinGW's C++ library, emscripten's sysroot.
mingw_cxx=$(echo /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++)
emscripten_sysroot=/usr/share/emscripten/cache/sysroot
windows_flags=(--target=x86_64-w64-mingw32 "-isystem$mingw_cxx" "-isystem$mingw_cxx/x86_64-w64-mingw32")
web_flags=(--target=wasm32-unknown-emscripten "--sysroot=$emscripten_sysroot" "-isystem$emscripten_sysroot/include/c++/v1"
    "-isystem$emscripten_sysroot/include/compat" -D__EMSCRIPTEN__ -DEMSCRIPTEN)

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.hpp')
else
    mapfile -t files < <(find src tests packaging bench -name '*.cpp' -o -name '*.hpp' 2>/dev/null | sort)
fi
# clang-tidy looks at what each build compiles, and at our headers through them.
compiled_by() {
    local file
    for file in "${files[@]}"; do
        if [[ $file == *.cpp ]] && grep -qF "\"file\": \"$PWD/$file\"" "$1/compile_commands.json"; then
            echo "$file"
        fi
    done
}
# The small Windows programs the Wine tests run, which the Linux build compiles
# with MinGW-w64 itself (tests/windows/CMakeLists.txt), with no database entry.
windows_tools=(tests/windows/accessible_client.cpp tests/windows/dialog_text.cpp tests/windows/font_lookup_probe.cpp)
failed=()

echo "lint: clang-format on ${#files[@]} files"
clang-format --dry-run --Werror "${files[@]}" || failed+=(clang-format)

# clang-tidy's packages, named in each file's key (scripts/lib/lint-step.sh); its
# passes are forgotten after 30 days unused.
LINT_TOOLS=$(cd /var/lib/dpkg/info && grep -l '^/usr/lib/llvm-[0-9]*/' -- *.list | sed 's/\.list$//' |
    xargs dpkg-query -W)
export LINT_TOOLS
tidy_identity=$(cat .clang-tidy scripts/lib/lint-step.sh - <<<"$LINT_TOOLS" | sha256sum | cut -d' ' -f1)
lint_cache=$(scripts/lib/cache-folder.sh)/lint
mkdir -p "$lint_cache"
find "$lint_cache" -type f -mtime +30 -delete

tidy_log=$(mktemp)
trap 'rm -f "$tidy_log" "$tidy_log.ninja"' EXIT
tidy() { # BUILD: builds the build's C++ objects, that is, reads each with clang-tidy
    local objects status=0
    # Not the web page's font, an array the build writes.
    mapfile -t objects < <(ninja -C "$1" -t targets all | sed -n 's/: CXX_COMPILER__.*//p' | grep -v '\.dir/web-font/')
    # ninja knows what each file's compile reads, not the checks, clang-tidy
    # or the step: when one of those changed, every file is read again.
    if [[ $(cat "$1/lint-tools" 2>/dev/null) != "$tidy_identity" ]]; then
        (cd "$1" && rm -f "${objects[@]}")
        echo "$tidy_identity" >"$1/lint-tools"
    fi
    ninja -C "$1" --quiet -k 0 -j "$(nproc)" "${objects[@]}" >"$tidy_log.ninja" 2>&1 || status=$?
    # Each failure's command is CMake's own; what clang-tidy found is below it.
    grep -v '__run_co_compile' "$tidy_log.ninja" >>"$tidy_log" || true
    return "$status"
}
cppcheck_build() { # BUILD PLATFORM
    # The page's failure report and its texts hold JavaScript (EM_JS), which cppcheck parses as C++.
    # What the build writes itself (the web page's font as an array) is no one's code, and lint's
    # builds never write it: cppcheck reads the build's commands without it.
    jq --arg build "$(cd "$1" && pwd)/" '[.[] | select(.file | startswith($build) | not)]' \
        "$1/compile_commands.json" >"$1/cppcheck_commands.json"
    cppcheck --project="$1/cppcheck_commands.json" --std=c++20 --platform="$2" --library=googletest \
        --library=sdl --enable=warning,style,performance,portability --inline-suppr --error-exitcode=1 --quiet \
        --suppress='internalAstError:*/failure_report_page.cpp' --suppress='internalAstError:*/page_texts_browser.cpp' \
        -j "$(nproc)"
}
windows_args=("${windows_flags[@]/#/--extra-arg=}")
web_args=("${web_flags[@]/#/--extra-arg=}")

# The Linux build's files first: they need nothing of the ports, whose
# libraries may still be in the making when lint starts.
mapfile -t linux_settings < <(lint_settings)
configured() { # BUILD SETTING...: whether BUILD has these settings already
    local build=$1 setting
    shift
    [[ -f $build/build.ninja ]] || return 1
    for setting in "$@"; do
        grep -qxF "${setting#-D}" "$build/CMakeCache.txt" || return 1
    done
}
if ! configured "$linux" "${linux_settings[@]}"; then
    ensure_packages_for tests
    # With the ports' tests, whose Linux side it compiles; their folders need not be there.
    quietly cmake --preset dev -B "$linux" -DTRULLEVIPP_WINDOWS_BUILD="$PWD/dist/windows" \
        -DTRULLEVIPP_WEB_BUILD="$PWD/dist/web" "${linux_settings[@]}"
fi
mapfile -t linux_sources < <(compiled_by "$linux")
echo "lint: clang-tidy and cppcheck on ${#linux_sources[@]} Linux files"
tidy "$linux" || failed+=(clang-tidy)
cppcheck_build "$linux" native || failed+=(cppcheck)

# The ports' builds, configured against the libraries as they are now.
ensure_packages_for windows web
prefix=$(scripts/third-party.sh windows)
mapfile -t settings < <(lint_settings "${windows_args[@]}")
configure_port windows "$windows" "$prefix" "${settings[@]}"
prefix=$(scripts/third-party.sh web)
mapfile -t settings < <(lint_settings "${web_args[@]}")
# The page's font is cut to texts the game prints, a program lint's builds never run.
mkdir -p "$web"
echo "poäng: 0" >"$web/lint-texts"
settings+=("-DTRULLEVIPP_WEB_FONT_TEXTS=$(cd "$web" && pwd)/lint-texts")
(source scripts/lib/emscripten-environment.sh && configure_port web "$web" "$prefix" "${settings[@]}")
mapfile -t windows_sources < <(compiled_by "$windows")
mapfile -t web_sources < <(compiled_by "$web")
analysed=$(printf '%s\n' "${linux_sources[@]}" "${windows_sources[@]}" "${web_sources[@]}" "${windows_tools[@]}" | sort -u)
skipped=$(comm -23 <(printf '%s\n' "${files[@]}" | grep '\.cpp$' | sort) <(echo "$analysed"))
# A file no build compiles would go unread by clang-tidy and cppcheck: a
# build of it belongs in CMake (or, for the Wine tests' programs, below).
if [[ -n $skipped ]]; then
    echo "lint: compiled by no build here, so not analysed by clang-tidy and cppcheck:" $skipped >&2
    failed+=(unanalysed-files)
fi
echo "lint: clang-tidy and cppcheck on ${#windows_sources[@]} Windows and ${#web_sources[@]} web files," \
    "and clang-tidy on ${#windows_tools[@]} Windows test programs"
printf '%s\n' "${windows_tools[@]}" |
    xargs -P "$(nproc)" -I{} "$step" tidy "${tidy_flags[@]}" "${windows_args[@]}" {} -- \
        x86_64-w64-mingw32-g++-posix -std=c++20 -Isrc -municode -c {} >>"$tidy_log" 2>&1 || failed+=(clang-tidy)
tidy "$windows" || failed+=(clang-tidy)
(source scripts/lib/emscripten-environment.sh && tidy "$web") || failed+=(clang-tidy)
cppcheck_build "$windows" win64 || failed+=(cppcheck)
cppcheck_build "$web" native || failed+=(cppcheck)
cat "$tidy_log"

if ((${#failed[@]} > 0)); then
    echo "lint: failed: ${failed[*]}" >&2
    exit 1
fi
echo "lint: clean"
