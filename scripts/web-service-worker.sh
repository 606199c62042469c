#!/usr/bin/env bash
# Writes DIR/service-worker.js for the release in DIR: every other file in it
# with its SHA-256, and the release's name, a hash over all of them. The same
# files give the same worker; any changed byte gives another release.
# Usage: scripts/web-service-worker.sh DIR
set -euo pipefail
shopt -s inherit_errexit
template=$(dirname "$0")/../web/service-worker.js
dir=${1:?usage: web-service-worker.sh DIR}
export LC_ALL=C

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
