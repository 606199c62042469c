# shellcheck shell=bash
# Sourced by the scripts' tests that change a copy of the source.
# copy_source SOURCE_DIR DEST: the checkout without its builds, releases, git and npm folders.
copy_source() {
    mkdir -p "$2"
    tar -C "$1" --exclude='./build*' --exclude=./.git --exclude=./dist --exclude=node_modules -cf - . |
        tar -C "$2" -xf -
}
