#!/usr/bin/env bash
# clang-format, clang-tidy and cppcheck over the repository's C++ files; any
# finding fails, and so does a file that no build compiles. clang-tidy and
# cppcheck read each file as its own platform builds it, through that build's
# compile_commands.json: the Linux build with its tests, the Windows build
# (MinGW-w64) and the web build (emscripten).
# The ports' builds are configured here, or again when their libraries changed,
# once the Linux build's files are done: their libraries may still be building.
#   ./lint.sh [LINUX_BUILD [WINDOWS_BUILD [WEB_BUILD]]]
#   (default build/dev build/windows build/web)
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
source scripts/lib/configure-port.sh
source scripts/lib/quietly.sh

ensure_packages_for lint
linux=${1:-build/dev}
windows=${2:-build/windows}
web=${3:-build/web}
if [[ ! -f $linux/compile_commands.json ]]; then
    ensure_packages_for tests
    quietly cmake --preset dev -B "$linux"
fi
# The Wayland tests include a header the build generates.
if cmake --build "$linux" --target help | grep trullevipp_virtual_pointer_protocol >/dev/null; then
    quietly cmake --build "$linux" --target trullevipp_virtual_pointer_protocol
fi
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
mapfile -t linux_sources < <(compiled_by "$linux")
# The small Windows programs the Wine tests run, which the Linux build compiles
# with MinGW-w64 itself (tests/windows/CMakeLists.txt), with no database entry.
windows_tools=(tests/windows/accessible_client.cpp tests/windows/dialog_text.cpp tests/windows/font_lookup_probe.cpp)
failed=()

echo "lint: clang-format on ${#files[@]} files"
clang-format --dry-run --Werror "${files[@]}" || failed+=(clang-format)

# clang-tidy takes minutes over every file, and its findings on a file change
# only with the file, our headers, the build's compile commands, the packages
# that ship what it reads (headers, the compilers' own, clang-tidy itself), the
# checks or this script: a file that passed with all of these as they are now
# passes again at once, also after installing a tool that ships no header.
# Remembered beside the compiler cache, outside the clone, so that a fresh
# clone of code linted before lints in seconds.
lint_cache=$(scripts/lib/cache-folder.sh)/lint
mkdir -p "$lint_cache"
find "$lint_cache" -type f -mtime +30 -delete
mapfile -t headers < <(printf '%s\n' "${files[@]}" | grep '\.hpp$')
installed=$(cd /var/lib/dpkg/info && grep -lE '/include/|^/usr/lib/llvm-[0-9]+/' -- *.list | sed 's/\.list$//' |
    xargs dpkg-query -W)
tidy_key() { # BUILD (or none) ARG...: what every file's findings depend on besides the file
    local build=$1
    shift
    {
        cat lint.sh .clang-tidy "${headers[@]}"
        printf '%s\n' "$installed" "$@"
        [[ ! -f $build/compile_commands.json ]] || sed "s#$PWD#.#g" "$build/compile_commands.json"
    } | sha256sum | cut -d' ' -f1
}
# Runs in xargs, which has put the file into COMMAND already: KEY FILE COMMAND...
tidy_one() {
    local passed
    passed="$lint_cache/$( (echo "$1" && cat "$2") | sha256sum | cut -d' ' -f1)"
    shift 2
    if [[ -f $passed ]]; then
        touch "$passed" # still in use
        return 0
    fi
    "$@" && touch "$passed"
}
export -f tidy_one
export lint_cache

# GCC's own warning options mean nothing to clang, nor do some of its code
# generation flags; the rest of each build's flags apply as they are.
tidy_log=$(mktemp)
trap 'rm -f "$tidy_log"' EXIT
tidy() { # KEY BUILD CLANG_TIDY_ARG... < files
    local key=$1 build=$2
    shift 2
    xargs -P "$(nproc)" -I{} bash -c 'tidy_one "$@"' _ "$key" {} clang-tidy -p "$build" --quiet \
        --extra-arg=-Wno-unknown-warning-option --extra-arg=-Wno-unused-command-line-argument "$@" {} \
        >>"$tidy_log" 2>&1
}
cppcheck_build() { # BUILD PLATFORM
    # The page's failure report and its texts hold JavaScript (EM_JS), which cppcheck parses as C++.
    cppcheck --project="$1/compile_commands.json" --std=c++20 --platform="$2" --library=googletest \
        --library=sdl --enable=warning,style,performance,portability --inline-suppr --error-exitcode=1 --quiet \
        --suppress='internalAstError:*/failure_report_page.cpp' --suppress='internalAstError:*/page_texts_browser.cpp' \
        -j "$(nproc)"
}
# The keys first, where a failure to make one stops lint rather than passing by
# inside the findings' `||`.
tools_flags=(-std=c++20 -Isrc -municode "${windows_flags[@]}")
linux_key=$(tidy_key "$linux")
tools_key=$(tidy_key none "${tools_flags[@]}")

# The Linux build's files first: they need nothing of the ports, whose
# libraries may still be in the making when lint starts.
echo "lint: clang-tidy and cppcheck on ${#linux_sources[@]} Linux files and ${#windows_tools[@]} Windows test programs"
printf '%s\n' "${linux_sources[@]}" | tidy "$linux_key" "$linux" || failed+=(clang-tidy)
printf '%s\n' "${windows_tools[@]}" |
    xargs -P "$(nproc)" -I{} bash -c 'tidy_one "$@"' _ "$tools_key" {} \
        clang-tidy --quiet {} -- "${tools_flags[@]}" >>"$tidy_log" 2>&1 || failed+=(clang-tidy)
cppcheck_build "$linux" native || failed+=(cppcheck)

# The ports' builds, configured against the libraries as they are now.
ensure_packages_for windows web
prefix=$(scripts/third-party.sh windows)
configure_port windows "$windows" "$prefix"
prefix=$(scripts/third-party.sh web)
(source scripts/lib/emscripten-environment.sh && configure_port web "$web" "$prefix")
mapfile -t windows_sources < <(compiled_by "$windows")
mapfile -t web_sources < <(compiled_by "$web")
analysed=$(printf '%s\n' "${linux_sources[@]}" "${windows_sources[@]}" "${web_sources[@]}" "${windows_tools[@]}" | sort -u)
skipped=$(comm -23 <(printf '%s\n' "${files[@]}" | grep '\.cpp$' | sort) <(echo "$analysed"))
# A file no build compiles would go unread by clang-tidy and cppcheck: a
# build of it belongs in CMake (or, for the Wine tests' programs, above).
if [[ -n $skipped ]]; then
    echo "lint: compiled by no build here, so not analysed by clang-tidy and cppcheck:" $skipped >&2
    failed+=(unanalysed-files)
fi
echo "lint: clang-tidy and cppcheck on ${#windows_sources[@]} Windows and ${#web_sources[@]} web files"
windows_args=("${windows_flags[@]/#/--extra-arg=}")
web_args=("${web_flags[@]/#/--extra-arg=}")
windows_key=$(tidy_key "$windows" "${windows_args[@]}")
web_key=$(tidy_key "$web" "${web_args[@]}")
printf '%s\n' "${windows_sources[@]}" | tidy "$windows_key" "$windows" "${windows_args[@]}" || failed+=(clang-tidy)
printf '%s\n' "${web_sources[@]}" | tidy "$web_key" "$web" "${web_args[@]}" || failed+=(clang-tidy)
cppcheck_build "$windows" win64 || failed+=(cppcheck)
cppcheck_build "$web" native || failed+=(cppcheck)
# Its count of what it hid in system headers is noise.
grep -v '^[0-9]* warnings\? generated\.$' "$tidy_log" || true

if ((${#failed[@]} > 0)); then
    echo "lint: failed: ${failed[*]}" >&2
    exit 1
fi
echo "lint: clean"
