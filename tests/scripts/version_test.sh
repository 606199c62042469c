#!/usr/bin/env bash
# The version is set once, in CMakeLists.txt; what repeats it agrees: the
# version CMake configured, the scripts' reading of it, the Debian
# changelog's latest entry and the AppStream metainfo's latest release.
# Usage: version_test.sh SOURCE_DIR CONFIGURED_VERSION
set -euo pipefail
shopt -s inherit_errexit
source_dir=$(realpath "$1")
configured=$2
source "$source_dir/scripts/lib/project-version.sh"

failures=0
expect() { # what actual
    if [[ $2 != "$configured" ]]; then
        echo "FAIL: $1 says '$2', CMakeLists.txt's project() '$configured'" >&2
        failures=$((failures + 1))
    fi
}
expect "scripts/lib/project-version.sh" "$(project_version <"$source_dir/CMakeLists.txt" || true)"
expect "packaging/debian/changelog" "$(dpkg-parsechangelog -l "$source_dir/packaging/debian/changelog" -S Version)"
# AppStream lists the releases newest first.
expect "the metainfo's latest release" "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' \
    "$source_dir/packaging/se.trullevipp.Trullevipp.metainfo.xml" | head -n 1)"

# The scripts' reading holds for the ways a project() call may be written.
while IFS='|' read -r line expected; do
    actual=$(project_version <<<"$line" || echo none)
    if [[ $actual != "$expected" ]]; then
        echo "FAIL: project_version reads '$line' as '$actual', not '$expected'" >&2
        failures=$((failures + 1))
    fi
done <<'CASES'
project(trullevipp VERSION 1.0.0 LANGUAGES CXX)|1.0.0
project(trullevipp VERSION 2.10)|2.10
project(trullevipp LANGUAGES CXX)|none
# project(trullevipp VERSION 9.9.9 LANGUAGES CXX)|none
CASES

if ((failures > 0)); then
    exit 1
fi
echo "version $configured everywhere"
