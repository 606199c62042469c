# shellcheck shell=bash
# The source tree's files: everything in the checkout but what builds,
# releases, git and npm keep there. Sourced by what hashes or copies the tree.
#
# source_files DIR       prints them, NUL-separated, each as ./PATH
# copy_source DIR DEST   copies them into DEST
source_files() {
    (cd "$1" && find . \( -name .git -o -path './build*' -o -path ./dist -o -name node_modules \) -prune -o \
        -type f -print0)
}
copy_source() {
    mkdir -p "$2"
    source_files "$1" | tar -C "$1" --null -T - -cf - | tar -C "$2" -xf -
}
