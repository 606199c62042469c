# shellcheck shell=bash
# Sourced by the release scripts: pins down what a release must not take from
# the machine or the moment it is built on, so that the same source gives the
# same files, bit for bit, in any folder and at any time.
#
# commit_time SOURCE_DIR
#   Prints the last commit's time, from git or, in a source release, from the
#   file git archive wrote it to.
commit_time() {
    if git -C "$1" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$1" log -1 --format=%ct
    else
        cat "$1/packaging/source-date-epoch"
    fi
}

# release_environment NAME SOURCE_DIR
#   SOURCE_DATE_EPOCH, when set, dates every file; else the commit's time.
#   Then the locale, the time zone and the umask of the builder are replaced
#   by fixed ones.
release_environment() {
    local name=$1 source_dir=$2
    if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
        SOURCE_DATE_EPOCH=$(commit_time "$source_dir")
    fi
    if ! [[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]]; then
        echo "$name: no commit time to date the release with; set SOURCE_DATE_EPOCH" >&2
        exit 1
    fi
    export SOURCE_DATE_EPOCH
    export LC_ALL=C.UTF-8 TZ=UTC
    umask 022
}
