#!/usr/bin/env bash
# The compile step of ./lint.sh's builds: ninja runs it for each C++ file, as
# CMake's CMAKE_CXX_CLANG_TIDY and CMAKE_CXX_COMPILER_LAUNCHER, and so reads
# again only what a change reaches.
#
#   lint-step.sh tidy CLANG_TIDY_ARG... SOURCE -- COMPILER ARG...
#     clang-tidy on SOURCE as COMPILER ARG... builds it; fails on a finding.
#     The compiler lists the files it reads into the build's depfile (-MF),
#     for ninja and for the key below.
#   lint-step.sh object COMPILER ARG...
#     Stands in for the compile: lint needs no code, only the file ninja
#     expects (-o).
#
# A file's findings change only with what its compile reads (the file and
# every header, ours and the system's), its command, the checks, clang-tidy's
# own packages and this script. A pass is remembered under the hash of those,
# beside the compiler cache, outside the clone: a fresh clone of code linted
# before passes at once. LINT_TOOLS names clang-tidy's packages (./lint.sh
# sets it once for every file).
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/../.." && pwd)

if [[ $1 == object ]]; then
    shift
    while (($#)); do
        if [[ $1 == -o ]]; then
            touch "$2"
            exit 0
        fi
        shift
    done
    echo "lint-step: no -o in the compile command" >&2
    exit 2
fi
[[ $1 == tidy ]] || {
    echo "usage: lint-step.sh tidy|object ..." >&2
    exit 2
}
shift

tidy_args=()
while [[ $1 != -- ]]; do
    tidy_args+=("$1")
    shift
done
shift
source=${tidy_args[-1]}
unset 'tidy_args[-1]'

# The compile command with its response files (emscripten's include paths)
# spelt out, which clang-tidy does not read; and the same preprocessing only,
# for the list of files read.
command=()
for arg in "$@"; do
    if [[ $arg == @* && -f ${arg#@} ]]; then
        mapfile -t -O "${#command[@]}" command < <(xargs printf '%s\n' <"${arg#@}")
    else
        command+=("$arg")
    fi
done
preprocess=()
depfile=
for ((i = 0; i < ${#command[@]}; i++)); do
    case ${command[i]} in
    -o) ((i += 1)) ;;
    -c) ;;
    -MF) depfile=${command[i + 1]} && preprocess+=(-MF "$depfile") && ((i += 1)) ;;
    *) preprocess+=("${command[i]}") ;;
    esac
done
if [[ -z $depfile ]]; then # run by hand, without the build's depfile
    depfile=$(mktemp)
    trap 'rm -f "$depfile"' EXIT
    preprocess+=(-MD -MT lint -MF "$depfile")
fi
"${preprocess[@]}" -E -o /dev/null

tools=${LINT_TOOLS:-$(cd /var/lib/dpkg/info && grep -l '^/usr/lib/llvm-[0-9]*/' -- *.list | sed 's/\.list$//' |
    xargs dpkg-query -W)}
key=$(
    {
        printf '%s\n' "$tools" "${tidy_args[@]}" "${command[@]}"
        cat "$0" "$root/.clang-tidy"
        sed -e 's/\\$//' -e '1s/^[^:]*://' "$depfile" | tr -s '[:blank:]' '\n' | sed '/^$/d' | sort -u |
            xargs -d '\n' sha256sum
    } | sed "s#$root#.#g" | sha256sum | cut -d' ' -f1
)
passed=$("$root/scripts/lib/cache-folder.sh")/lint/$key
if [[ -f $passed ]]; then
    touch "$passed" # still in use
    exit 0
fi
status=0
output=$(clang-tidy "${tidy_args[@]}" "$source" -- "${command[@]}" 2>&1) || status=$?
# Its count of what it hid in system headers is noise.
[[ -z $output ]] || grep -v '^[0-9]* warnings\? generated\.$' <<<"$output" || true
if ((status == 0)); then
    mkdir -p "$(dirname "$passed")"
    touch "$passed"
fi
exit "$status"
