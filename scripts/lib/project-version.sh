# shellcheck shell=bash
# Sourced by the scripts that name a release by its version.
#
# project_version < CMakeLists.txt
#   Prints the version in the project() call of the CMakeLists.txt read, the
#   one place the version is set; fails when there is none. The Debian
#   changelog and the AppStream metainfo repeat it, and the test
#   scripts.version checks that all of them agree.
project_version() {
    local version
    version=$(sed -n 's/^project(trullevipp VERSION \([0-9][0-9.]*\)[ )].*/\1/p')
    [[ -n $version ]] || return 1
    echo "$version"
}
