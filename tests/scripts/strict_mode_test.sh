#!/usr/bin/env bash
# Every bash script of the repository stops at the first failure, inside a
# command substitution too (set -euo pipefail and inherit_errexit), and none
# sends a build's output to /dev/null, where the compiler's errors would go
# unseen (scripts/lib/quietly.sh shows it when the build fails).
# Usage: strict_mode_test.sh SOURCE_DIR
set -euo pipefail
shopt -s inherit_errexit
cd "$1"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

source scripts/lib/source-tree.sh
# One awk over every file's first line: a few processes a file cost seconds
# of processor time, minutes on a busy machine.
mapfile -t scripts < <(source_files . | xargs -0 awk 'FNR == 1 { if (/^#!.*bash/) print substr(FILENAME, 3); nextfile }' |
    sort)
((${#scripts[@]} >= 10)) || fail "found only ${#scripts[@]} bash scripts: ${scripts[*]}"
for script in "${scripts[@]}"; do
    grep -qE '^set -E?euo pipefail$' "$script" || fail "$script: no 'set -euo pipefail'"
    grep -qx 'shopt -s inherit_errexit' "$script" || fail "$script: no 'shopt -s inherit_errexit'"
done

# Sourced scripts run inside the others, and builds are run from anywhere. A
# build here is what prints a compiler's or a packer's errors on its output:
# cmake --build or --install, cpack, ninja, make.
build='(cmake --build|cmake --install|(^|[[:space:];&|(])(cpack|ninja|make))([[:space:])]|$)'
while IFS= read -r line; do
    fail "a build's output thrown away: $line"
done < <(grep -rnE --include='*.sh' --include=run "$build[^|;&]*>[[:space:]]*/dev/null" . \
    --exclude-dir=build\* --exclude-dir=node_modules --exclude-dir=.git || true)

if ((failures > 0)); then
    exit 1
fi
echo "${#scripts[@]} scripts, each stopping at its first failure"
