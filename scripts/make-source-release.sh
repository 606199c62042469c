#!/usr/bin/env bash
# Makes the source release trullevipp-<version>.tar.gz from a commit: the
# files git tracks and nothing else, under one folder of that name, with the
# commit's time on every file and in packaging/source-date-epoch, so that the
# Debian package built from it is dated as one built from the commit.
# The same commit always gives the same tarball.
# Usage: scripts/make-source-release.sh [OUT_DIR [COMMIT]]  (default build-dist, HEAD)
# Prints the tarball's path.
set -euo pipefail
shopt -s inherit_errexit
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$source_dir/build-dist}")
commit=${2:-HEAD}
source "$source_dir/scripts/ensure-packages.sh"
source "$source_dir/scripts/lib/project-version.sh"
ensure_packages git gzip

if ! version=$(git -C "$source_dir" show "$commit:CMakeLists.txt" | project_version); then
    echo "make-source-release: no version in $commit's CMakeLists.txt" >&2
    exit 1
fi
name=trullevipp-$version
mkdir -p "$out"
# gzip -n: no name or time in the header.
git -C "$source_dir" -c tar.umask=0022 archive --format=tar --prefix="$name/" "$commit" | gzip -9n >"$out/$name.tar.gz.part"
mv "$out/$name.tar.gz.part" "$out/$name.tar.gz"
echo "$out/$name.tar.gz"
