#!/usr/bin/env bash
# Ties the files of the release in DIR together. First DIR/index.html pins the
# game's script and WebAssembly: their SHA-256 on its preloads, so that a page
# never runs them from another release. Then
# DIR/service-worker.js is written: every other file with its SHA-256, and the
# release's name, a hash over all of them. The same files give the same
# worker; any changed byte gives another release. Run again after a change.
# Usage: scripts/web-service-worker.sh DIR
set -euo pipefail
template=$(dirname "$0")/../web/service-worker.js
dir=${1:?usage: web-service-worker.sh DIR}
export LC_ALL=C

# pin FILE ATTRIBUTE VALUE: FILE's preload gets the start of its SHA-256 as
# its address's query, and the attribute.
pin() {
    local link="<link rel=\"preload\" href=\"$1[^\"]*\"[^>]* $2=\""
    grep -q "$link" "$dir/index.html" || {
        echo "web-service-worker: no preload of $1 with $2 in $dir/index.html" >&2
        exit 1
    }
    sed -i -e "/$link/s|href=\"$1[^\"]*\"|href=\"$1?$(sha256 "$1" | cut -c1-16)\"|" \
        -e "/$link/s|\( $2=\"\)[^\"]*\"|\1$3\"|" "$dir/index.html"
}
sha256() { sha256sum <"$dir/$1" | cut -c1-64; }
pin trullevipp.js integrity "sha256-$(printf '%b' "$(sha256 trullevipp.js | sed 's/../\\x&/g')" | base64 -w0)"
pin trullevipp.wasm data-sha256 "$(sha256 trullevipp.wasm)"

rm -f "$dir/service-worker.js"
sums=$(cd "$dir" && find . -type f -printf '%P\n' | sort | tr '\n' '\0' | xargs -0 sha256sum --)
[[ -n $sums ]] || {
    echo "web-service-worker: no files in $dir" >&2
    exit 1
}
release=$(sha256sum <<<"$sums" | cut -c1-16)
# Names that need no quoting in JavaScript or escaping in a URL, as the build's are.
if grep -qv '^[0-9a-f]\{64\}  [A-Za-z0-9._/-]*$' <<<"$sums"; then
    echo "web-service-worker: a file name in $dir other than letters, digits and ._/-" >&2
    exit 1
fi
files=$(awk 'BEGIN { printf "{\n" }
             { printf "%s  \"%s\": \"%s\"", (NR > 1 ? ",\n" : ""), $2, $1 }
             END { printf "\n}" }' <<<"$sums")
awk -v release="$release" -v files="$files" '
    { gsub(/@RELEASE@/, release); i = index($0, "@FILES@")
      if (i) { $0 = substr($0, 1, i - 1) files substr($0, i + 7) } print }' "$template" >"$dir/service-worker.js"
