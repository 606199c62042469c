#!/usr/bin/env bash
# scripts/third-party.sh with apt and dpkg-source replaced by fakes on PATH
# (and MinGW's compiler, whose version keys the cache): a fetch that fails,
# in the download or half-way through unpacking, fails the script and leaves
# no source tree marked complete; the next fetch that works unpacks the tree
# afresh instead of reusing what the failed one left.
# Usage: third_party_fetch_test.sh SOURCE_DIR
set -euo pipefail
shopt -s inherit_errexit
source_dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TRULLEVIPP_CACHE=$work/cache
fakes=$work/bin
mkdir -p "$fakes"

versions=$(dpkg-query -W -f='Version: ${source:Version}\n' libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfreetype6 libharfbuzz0b)
# Every version the machine links is in the fake archive's index.
cat >"$fakes/apt-cache" <<FAKE
#!/bin/sh
echo '$versions'
FAKE
# FAIL_AT names the step that fails: download, unpack, or none.
cat >"$fakes/apt-get" <<'FAKE'
#!/bin/sh
case " $* " in
*" source "*)
    [ "$FAIL_AT" != download ] || { echo "fake apt-get: download failed" >&2; exit 100; }
    touch fake.dsc ;;
esac
FAKE
cat >"$fakes/dpkg-source" <<'FAKE'
#!/bin/sh
# dpkg-source --no-check -x DSC TREE
tree=$4
mkdir -p "$tree"
if [ "$FAIL_AT" = unpack ]; then
    touch "$tree/left-by-a-failed-unpack"
    echo "fake dpkg-source: unpacking failed" >&2
    exit 2
fi
touch "$tree/unpacked"
FAKE
printf '#!/bin/sh\necho 12-fake\n' >"$fakes/x86_64-w64-mingw32-g++-posix"
chmod +x "$fakes"/*

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
complete_trees() { find "$TRULLEVIPP_CACHE/src" -name .complete 2>/dev/null | wc -l; }

for step in download unpack; do
    status=0
    FAIL_AT=$step PATH="$fakes:$PATH" "$source_dir/scripts/third-party.sh" windows >"$work/$step.log" 2>&1 || status=$?
    if ((status == 0)); then
        fail "a failed $step: the script succeeded"
    fi
    if (($(complete_trees) != 0)); then
        fail "a failed $step: a source tree is marked complete"
    fi
    if ! grep -q "fake .*: $step.* failed" "$work/$step.log"; then
        fail "a failed $step: the script did not get as far as the fake's failure:"
        sed 's/^/    /' "$work/$step.log" >&2
    fi
done

# With fetches that work, the four trees are unpacked afresh and marked
# complete; building them (from the fakes' empty trees) fails after that.
FAIL_AT=none PATH="$fakes:$PATH" "$source_dir/scripts/third-party.sh" windows >"$work/none.log" 2>&1 || true
if (($(complete_trees) != 4)); then
    fail "fetches that work: $(complete_trees) trees of 4 marked complete:"
    sed 's/^/    /' "$work/none.log" >&2
fi
if compgen -G "$TRULLEVIPP_CACHE/src/*/left-by-a-failed-unpack" >/dev/null; then
    fail "a tree left by a failed unpack was reused"
fi

if ((failures > 0)); then
    exit 1
fi
echo "a failed fetch fails the script and marks no tree complete"
