# shellcheck shell=bash
# Sourced by the scripts that run Debian's emscripten.
# emscripten finds its JavaScript modules there when node is not Debian's.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# emcc on Debian's own Python, which it is packaged for: a python3 found first
# on PATH (a version manager's shim) can take half a second to start, and emcc
# starts once for each file compiled, hundreds of times in SDL's configure.
[[ -n ${EMSDK_PYTHON:-} || ! -x /usr/bin/python3 ]] || export EMSDK_PYTHON=/usr/bin/python3
