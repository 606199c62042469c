#!/usr/bin/env bash
# Zips a folder so that the same files give the same zip, bit for bit: the
# folder's name as the one folder inside, the members in a fixed order, every
# one dated SOURCE_DATE_EPOCH, with fixed permissions (rwxr-xr-x for programs,
# rw-r--r-- for the rest) and no owner, extra time stamps or comment.
# Usage: SOURCE_DATE_EPOCH=<seconds> scripts/lib/reproducible-zip.sh FOLDER ZIP [--contents]
#   --contents: the folder's files at the zip's root instead, as HTML5 game
#   hosts take a web game.
set -euo pipefail
shopt -s inherit_errexit
folder=$(realpath "$1")
zip=$(realpath -m "$2")
at_root=${3:-}
if ! [[ ${SOURCE_DATE_EPOCH:-} =~ ^[0-9]+$ ]]; then
    echo "reproducible-zip: SOURCE_DATE_EPOCH must hold the time to date the members with" >&2
    exit 1
fi
command -v zip >/dev/null || {
    echo "reproducible-zip: zip is not installed (package zip)" >&2
    exit 1
}
# zip writes local times: in UTC they read the same everywhere.
export TZ=UTC LC_ALL=C
find "$folder" -type d -exec chmod 755 {} +
find "$folder" -type f -perm /111 -exec chmod 755 {} +
find "$folder" -type f ! -perm /111 -exec chmod 644 {} +
find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
rm -f "$zip"
# -X: no owner or extra time fields; -D: no folder entries, whose order and
# dates would be one more thing to pin down.
if [[ $at_root == --contents ]]; then
    (cd "$folder" && find . -type f -printf '%P\n' | sort | zip -q -X -D -9 "$zip" -@)
else
    (cd "$(dirname "$folder")" && find "$(basename "$folder")" -type f | sort | zip -q -X -D -9 "$zip" -@)
fi
