#!/usr/bin/env bash
# Prints the folder that keeps, outside the clone, what one run leaves the
# next: the compiler cache, the ports' libraries and the web build's Closure
# compiler, lint's passes.
# $TRULLEVIPP_CACHE, else $XDG_CACHE_HOME/trullevipp, else ~/.cache/trullevipp.
# The scripts and the builds' CMake (cmake/CompilerCache.cmake) all ask here.
set -euo pipefail
shopt -s inherit_errexit
echo "${TRULLEVIPP_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/trullevipp}"
