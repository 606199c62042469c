#!/usr/bin/env bash
# clang-format, clang-tidy and cppcheck over the repository's C++ files; any
# finding fails. Usage: ./lint.sh [BUILD_DIR]  (default build; configured here
# if it has no compile_commands.json yet, which clang-tidy and cppcheck read)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh

ensure_packages clang-format clang-tidy cppcheck
build=${1:-build}
if [[ ! -f $build/compile_commands.json ]]; then
    ensure_packages "${game_packages[@]}" libgtest-dev
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
fi
compile_commands="$build/compile_commands.json"

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.hpp')
else
    mapfile -t files < <(find src tests packaging bench -name '*.cpp' -o -name '*.hpp' 2>/dev/null | sort)
fi
# clang-tidy looks at what the build compiles, and at our headers through them.
sources=()
for file in "${files[@]}"; do
    if [[ $file == *.cpp ]] && grep -qF "\"file\": \"$PWD/$file\"" "$compile_commands"; then
        sources+=("$file")
    fi
done

failed=()

echo "lint: clang-format on ${#files[@]} files"
clang-format --dry-run --Werror "${files[@]}" || failed+=(clang-format)

echo "lint: clang-tidy on ${#sources[@]} files"
# GCC's own warning options mean nothing to clang; the rest of the build's
# flags apply as they are.
tidy_log=$(mktemp)
trap 'rm -f "$tidy_log"' EXIT
printf '%s\n' "${sources[@]}" |
    xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option \
        >"$tidy_log" 2>&1 || failed+=(clang-tidy)
# Its count of what it hid in system headers is noise.
grep -v '^[0-9]* warnings\? generated\.$' "$tidy_log" || true

echo "lint: cppcheck"
cppcheck --project="$compile_commands" --std=c++20 --library=googletest --library=sdl \
    --enable=warning,style,performance,portability --inline-suppr --error-exitcode=1 --quiet -j "$(nproc)" ||
    failed+=(cppcheck)

if ((${#failed[@]} > 0)); then
    echo "lint: findings from ${failed[*]}" >&2
    exit 1
fi
echo "lint: clean"
