#!/usr/bin/env bash
# Passes when the two builds that build_twice.sh made gave the same release
# files, bit for bit, and none of them names a folder a build ran in; else
# says which files differ and, inside packages, zips and installers, which
# members differ and how.
# Usage: reproducible_test.sh WORK_DIR PATTERN...
#   Every PATTERN (a path under WORK_DIR/first, globs allowed) must name at
#   least one release file, so that a build that made nothing cannot pass.
#   The release files are the packages (*.deb) and everything under dist/ in
#   first/ and second/; the rest is the builds' own.
set -euo pipefail
shopt -s inherit_errexit
work=$(realpath "$1")
shift
# The third-party libraries' cache, where scripts/third-party.sh keeps them.
cache=$("$(dirname "$0")/../scripts/lib/cache-folder.sh")
compare=$(mktemp -d)
trap 'rm -rf "$compare"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# What a release folder was built from (DIR.built-from) is the builder's note,
# not published, and names the copy's own files.
release_files() { # build
    (cd "$work/$1" && find . -maxdepth 1 -type f -name '*.deb' &&
        if [[ -d dist ]]; then find dist -type f ! -name '*.built-from'; fi) |
        sed 's|^\./||' | sort
}
release_files first >"$compare/first.files"
release_files second >"$compare/second.files"
for pattern in "$@"; do
    # shellcheck disable=SC2086 # the pattern is a glob
    if ! compgen -G "$work/first/$pattern" >/dev/null; then
        fail "the first build made no $pattern"
    fi
done
if ! diff "$compare/first.files" "$compare/second.files" >"$compare/files.diff"; then
    fail "the two builds made different files (< first, > second):"
    sed -n 's/^\([<>]\)/    \1/p' "$compare/files.diff" >&2
fi

# How two files differ: text by its lines, anything else by its bytes.
# Minified text (one long line) is shown around its first difference.
explain() { # first second indent
    if file -b "$1" | grep -q text && (($(wc -L <"$1") < 300)); then
        diff -u "$1" "$2" | head -n 20 | sed "s/^/$3/" >&2 || true
        return
    fi
    local offset
    offset=$(cmp "$1" "$2" | sed -n 's/.*differ: byte \([0-9]*\).*/\1/p') || true
    echo "$3$(cmp -l "$1" "$2" 2>/dev/null | wc -l) bytes differ, the first at byte ${offset:-?}" >&2
    if [[ -n $offset ]] && file -b "$1" | grep -q text; then
        local start=$((offset > 60 ? offset - 60 : 1))
        echo "$3  first:  ...$(tail -c +"$start" "$1" | head -c 120)..." >&2
        echo "$3  second: ...$(tail -c +"$start" "$2" | head -c 120)..." >&2
    fi
}

# Unpacks both into a folder each, lists the archives' own records (order,
# dates, permissions, owners) and names the members that differ.
compare_members() { # name first second
    local name=$1 a=$2 b=$3 side listing different=0
    for side in first second; do
        mkdir -p "$compare/$side"
        local file=$a
        [[ $side == second ]] && file=$b
        case $name in
        *.deb)
            dpkg-deb -R "$file" "$compare/$side/members"
            listing=$(dpkg-deb -c "$file"; ar tv "$file")
            ;;
        *.zip)
            unzip -q "$file" -d "$compare/$side/members"
            listing=$(cd "$(dirname "$file")" && unzip -Z -v "$(basename "$file")" | grep -vE '^ *(offset of|file system or operating system of origin|.*minimum software version required)')
            ;;
        *.exe)
            if ! command -v 7z >/dev/null; then
                echo "    (7z, from p7zip-full, lists an installer's members)" >&2
                return
            fi
            7z x -y -bd -o"$compare/$side/members" "$file" >/dev/null 2>&1 || {
                echo "    not an archive 7z can open" >&2
                return
            }
            listing=$(7z l -slt "$file" | grep -vE '^(Path = /|Listing archive:)')
            ;;
        *) return ;;
        esac
        echo "$listing" >"$compare/$side/listing"
    done
    while read -r line; do
        different=1
        if [[ $line =~ ^Files\ (.+)\ and\ (.+)\ differ$ ]]; then
            echo "    member ${BASH_REMATCH[1]#"$compare/first/members/"} differs" >&2
            explain "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" "      "
        else
            echo "    $line" >&2
        fi
    done < <(diff -rq "$compare/first/members" "$compare/second/members" || true)
    if ((different == 0)); then
        echo "    every member is the same; the archives differ in their own records:" >&2
    fi
    diff "$compare/first/listing" "$compare/second/listing" | head -n 20 | sed 's/^/      /' >&2 || true
    rm -rf "$compare/first" "$compare/second"
}

while read -r name; do
    first=$work/first/$name
    second=$work/second/$name
    [[ -f $second ]] || continue
    for folder in "$work" "$cache"; do
        if grep -qaF "$folder" "$first"; then
            fail "$name holds the folder name $folder"
        fi
    done
    if cmp -s "$first" "$second"; then
        echo "same: $name $(sha256sum <"$first" | cut -d' ' -f1)"
        continue
    fi
    fail "$name differs between the two builds"
    case $name in
    *.deb | *.zip | *.exe) compare_members "$name" "$first" "$second" ;;
    esac
    explain "$first" "$second" "    "
done <"$compare/first.files"

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "reproducible: $(wc -l <"$compare/first.files") file(s), the same from both builds"
