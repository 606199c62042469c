#!/usr/bin/env bash
# A release that differs from build to build on purpose, for the test that
# reprotest.sh catches it: a zip, made as the releases make theirs, with one
# member that holds the folder it was built in and the builder's umask.
# Usage: packaging/differing_release.sh   (writes dist/trullevipp-differing.zip)
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
source scripts/lib/release-environment.sh
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/trullevipp-differing"
cp README.md "$folder/trullevipp-differing/"
echo "built in $PWD with umask $(umask)" >"$folder/trullevipp-differing/built-where.txt"
release_environment differing-release "$PWD"
mkdir -p dist
scripts/lib/reproducible-zip.sh "$folder/trullevipp-differing" dist/trullevipp-differing.zip
