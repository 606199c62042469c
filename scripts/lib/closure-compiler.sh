#!/usr/bin/env bash
# Prints the path of Google's Closure compiler, which emscripten runs over the
# web page's script (Debian 12's is from 2013 and fails on emscripten's
# output). The version is the one emscripten 3.1.6 was made with, pinned with
# its hash in scripts/web-tools/package-lock.json and installed once from the
# npm registry that npm is configured with, into the cache folder beside the
# ports' libraries.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/../.."
source scripts/lib/quietly.sh
tools=$PWD/scripts/web-tools
key=$(cat "$tools/package.json" "$tools/package-lock.json" | sha256sum | cut -c1-16)
folder=$(scripts/lib/cache-folder.sh)/web-tools-$key
compiler=$folder/node_modules/google-closure-compiler-linux/compiler
if [[ ! -f $folder/.complete ]]; then
    mkdir -p "$(dirname "$folder")"
    work=$(mktemp -d "$folder.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    cp "$tools/package.json" "$tools/package-lock.json" "$tools/.npmrc" "$work/"
    (cd "$work" && quietly npm ci --no-audit --no-fund)
    "$work/node_modules/google-closure-compiler-linux/compiler" --version >/dev/null
    touch "$work/.complete"
    # Another build may have installed it meanwhile: either copy is whole.
    mv -T "$work" "$folder" 2>/dev/null || [[ -f $folder/.complete ]]
fi
echo "$compiler"
