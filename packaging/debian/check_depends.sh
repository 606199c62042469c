#!/usr/bin/env bash
# Passes when the package's Depends field names the package of every shared
# library its programs link; else says which are missing. A package without
# them installs on a machine that cannot start the game.
# Usage: check_depends.sh DEB
set -euo pipefail
shopt -s inherit_errexit
deb=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

# The package names in Depends, without versions, architectures or alternatives' bars.
depends=$(dpkg-deb -f "$deb" Depends | sed -E 's/[,|]/\n/g' | sed -E 's/^ *([^ :(]+).*/\1/' | sed '/^$/d')
missing=()
while IFS= read -r -d '' program; do
    readelf -h "$program" >/dev/null 2>&1 || continue
    for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        # "pkg-a:amd64, pkg-b: /path" per file that has the name.
        owners=$(dpkg-query -S "*/$library" 2>/dev/null | sed 's/: [^ ]*$//' | tr ',' '\n' |
            sed -E 's/^ *//; s/:.*//' | sort -u) || true
        found=0
        for owner in $owners; do
            if grep -qxF "$owner" <<<"$depends"; then
                found=1
            fi
        done
        if ((found == 0)); then
            alternatives=${owners//$'\n'/ or }
            missing+=("${alternatives:-an unknown package} for $library")
        fi
    done
done < <(find "$root" -type f -perm -u+x -print0)

if ((${#missing[@]} > 0)); then
    reason=""
    if ! command -v dpkg-shlibdeps >/dev/null; then
        reason=" (dpkg-shlibdeps, from dpkg-dev, is not installed: it fills Depends)"
    fi
    list=$(printf '%s, ' "${missing[@]}")
    echo "$(basename "$deb"): Depends lacks ${list%, }$reason" >&2
    exit 1
fi
