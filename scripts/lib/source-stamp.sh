#!/usr/bin/env bash
# What a release folder was built from, so that its tests can refuse one built
# from another tree. The stamp is one line: a hash over the source tree's files
# (all but tests/, bench/ and docs/, which a release is not built from, and
# what builds and git keep in the tree), then git's name for the commit, for
# people to read. It lies beside the folder, in DIR.built-from, outside the
# files that are published.
#
#   scripts/lib/source-stamp.sh                   prints this tree's stamp
#   scripts/lib/source-stamp.sh clear DIR         unstamps DIR, as a build begins
#   scripts/lib/source-stamp.sh write DIR STAMP   stamps DIR once the release is whole
#   scripts/lib/source-stamp.sh check DIR MAKER   fails, in one line, unless DIR
#                                             was built from this tree (MAKER:
#                                             the script that makes it)
set -euo pipefail
shopt -s inherit_errexit
repo=$(cd "$(dirname "$0")/../.." && pwd)
source "$repo/scripts/lib/source-tree.sh"

tree_hash() {
    source_files "$repo" | grep -zvE '^\./(tests|bench|docs)/' | LC_ALL=C sort -z |
        (cd "$repo" && xargs -0 sha256sum --) | sha256sum | cut -c1-16
}
stamp() {
    local commit
    commit=$(git -C "$repo" describe --always --dirty 2>/dev/null) || commit="no git"
    echo "$(tree_hash) $commit"
}
stamp_file() { echo "${1%/}.built-from"; }

case ${1:-} in
"") stamp ;;
clear)
    rm -f "$(stamp_file "${2:?usage: source-stamp.sh clear DIR}")"
    ;;
write)
    echo "${3:?usage: source-stamp.sh write DIR STAMP}" >"$(stamp_file "${2:?}")"
    ;;
check)
    dir=${2:?usage: source-stamp.sh check DIR MAKER} maker=${3:?usage: source-stamp.sh check DIR MAKER}
    file=$(stamp_file "$dir")
    if [[ ! -d $dir || ! -f $file ]]; then
        echo "$dir: no release built here; make it with $maker" >&2
        exit 1
    fi
    read -r built commit <"$file"
    read -r here _ <<<"$(stamp)"
    if [[ $built != "$here" ]]; then
        echo "$dir: built from another tree (${commit:-?}, files $built; here $here); make it again with $maker" >&2
        exit 1
    fi
    echo "$dir: built from this tree ($built)"
    ;;
*)
    echo "usage: source-stamp.sh [clear DIR | write DIR STAMP | check DIR MAKER]" >&2
    exit 2
    ;;
esac
