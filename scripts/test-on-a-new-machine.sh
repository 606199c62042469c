#!/usr/bin/env bash
# Times `./test.sh` as a newcomer meets it: on a Debian 12 that never ran the
# project. It makes such a machine's root with debootstrap (the minimal base and
# the tools the project's machines come with, nothing else), clones this tree's
# HEAD into it and runs `.ci/run` there in a chroot, as root, with no standard
# input and an empty home: no Debian package of the project's, no compiler cache,
# no libraries of the ports, no npm cache. The kernel, the cores and the network
# are this machine's. Debian's packages come from the mirror this machine's apt
# is configured with, and Node.js is this machine's own package. Not part of
# ./test.sh; needs root. Everything it makes is removed at the end.
# Usage: scripts/test-on-a-new-machine.sh [FOLDER]
#   FOLDER: where the new root's own folder is made (default: /var/tmp)
# With TRULLEVIPP_NEW_MACHINE_IMAGE=FILE, the new machine as it is before the
# project reaches it is kept in FILE (a tar archive) and, when FILE is there,
# unpacked instead of made: runs one after the other skip debootstrap and the
# tools (about three minutes here). Delete FILE to make the machine anew.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

if ((EUID != 0)); then
    echo "test-on-a-new-machine: needs root (debootstrap, chroot, mount)" >&2
    exit 2
fi
source scripts/ensure-packages.sh
source scripts/lib/quietly.sh
ensure_packages debootstrap dpkg-repack

# What a new machine of the project's kind has beyond the minimal base: the
# compilers, CMake, the test and lint tools, git, Python and Node.js.
image_tools=(g++ cmake googletest libgtest-dev libgmock-dev libbenchmark-dev clang-format clang-tidy cppcheck
    clangd bear gdb valgrind heaptrack git python3 ca-certificates curl procps make xz-utils)

root=$(mktemp -d "${1:-/var/tmp}/trullevipp-new-machine.XXXXXX")
# The root's own folder as a machine's is, open to every user: apt's and the
# tests' users too.
chmod 755 "$root"
work=$(mktemp -d)
mounted=()
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; --i)); do
        umount "${mounted[i]}" || true
    done
    rm -rf --one-file-system "$root" "$work"
}
trap cleanup EXIT

# The mirror and suite this machine's apt reads Debian from.
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' |
    awk '$2 == "bookworm" { print $1; exit }')
if [[ -z $mirror ]]; then
    echo "test-on-a-new-machine: this machine's apt has no source for Debian 12 (bookworm)" >&2
    exit 1
fi

mount_places() {
    local place
    for place in proc sys dev dev/pts dev/shm; do
        mount --bind "/$place" "$root/$place"
        mounted+=("$root/$place")
    done
}
in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@" </dev/null
}

image=${TRULLEVIPP_NEW_MACHINE_IMAGE:-}
make_machine() {
    echo "making a new Debian 12 root in $root" >&2
    quietly debootstrap --variant=minbase bookworm "$root" "$mirror"

    # The machine's own apt sources and settings: those that no package brings.
    rm -f "$root/etc/apt/sources.list"
    if compgen -G '/etc/apt/sources.list.d/*.sources' >/dev/null; then
        cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/"
    fi
    [[ ! -f /etc/apt/sources.list ]] || cp /etc/apt/sources.list "$root/etc/apt/"
    for setting in /etc/apt/apt.conf.d/*; do
        dpkg -S "$setting" >/dev/null 2>&1 || cp "$setting" "$root/etc/apt/apt.conf.d/"
    done
    cp /etc/resolv.conf "$root/etc/"
    [[ ! -f $HOME/.npmrc ]] || cp "$HOME/.npmrc" "$root/root/"

    mount_places

    echo "installing the tools a new machine comes with" >&2
    (cd "$work" && quietly dpkg-repack nodejs)
    cp "$work"/nodejs_*.deb "$root/tmp/"
    quietly in_root apt-get update -q
    quietly in_root apt-get install -y -q --no-install-recommends "${image_tools[@]}"
    quietly in_root bash -c 'apt-get install -y -q /tmp/nodejs_*.deb && rm /tmp/nodejs_*.deb && apt-get clean'
    # The machine's npm, which may be newer than its Node.js package's, and its
    # settings for every user.
    npm_folder=$(npm root -g)/npm
    if [[ -d $npm_folder ]]; then
        rm -rf "$root/usr/lib/node_modules/npm"
        cp -a "$npm_folder" "$root/usr/lib/node_modules/npm"
    fi
    npm_settings=$(npm config get globalconfig)
    if [[ -f $npm_settings ]]; then
        mkdir -p "$root$(dirname "$npm_settings")"
        cp "$npm_settings" "$root$npm_settings"
    fi
    # The certificate authorities this machine trusts beyond Debian's own (a
    # network that inspects its traffic has one).
    if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
        cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
        quietly in_root update-ca-certificates
    fi
}
if [[ -n $image && -f $image ]]; then
    echo "unpacking the new machine kept in $image into $root" >&2
    tar -xpf "$image" --numeric-owner -C "$root"
    mount_places
else
    make_machine
    if [[ -n $image ]]; then
        echo "keeping the new machine in $image" >&2
        tar -cpf "$image.partial" --numeric-owner --one-file-system -C "$root" . && mv "$image.partial" "$image"
    fi
fi

git clone -q "$PWD" "$root/root/trullevipp"
git -C "$root/root/trullevipp" checkout -q "$(git rev-parse HEAD)"
echo "running .ci/run at $(git rev-parse --short HEAD) in the new root" >&2
started=$SECONDS
status=0
in_root bash -c 'cd /root/trullevipp && bash .ci/run' || status=$?
echo "test-on-a-new-machine: .ci/run at $(git rev-parse --short HEAD) ended with status $status in $((SECONDS - started)) s"
exit "$status"
