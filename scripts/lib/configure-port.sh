# shellcheck shell=bash
# Sourced by the scripts that configure a port's build.
#
# configure_port PRESET BUILD_DIR PREFIX [cmake arguments...]
#   Configures the preset in BUILD_DIR against the libraries that
#   scripts/third-party.sh installed under PREFIX. A build folder configured
#   against an earlier build of the libraries keeps their paths in its cache,
#   and would link the old libraries while they last, then fail: such a
#   folder is configured afresh.
configure_port() {
    local preset=$1 build=$2 prefix=$3
    shift 3
    local fresh=()
    if [[ -f $build/CMakeCache.txt ]] &&
        [[ $(sed -n 's/^CMAKE_PREFIX_PATH:[A-Z]*=//p' "$build/CMakeCache.txt") != "$prefix" ]]; then
        fresh=(--fresh)
    fi
    cmake --preset "$preset" -B "$build" "${fresh[@]}" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >/dev/null
}
