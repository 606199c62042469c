#!/usr/bin/env bash
# Makes the unprivileged user that the Wayland tests run sway as when they run
# as root, since sway refuses root: a system user with no home, no password and
# no login shell, who owns nothing but the compositor's runtime folder during a
# test. Does nothing when not root or when the user is there already.
# Usage: scripts/test-user.sh  (the name: $TRULLEVIPP_TEST_USER, else trullevipp-test)
set -euo pipefail
shopt -s inherit_errexit
name=${TRULLEVIPP_TEST_USER:-trullevipp-test}
if [[ $(id -u) -ne 0 ]] || getent passwd "$name" >/dev/null; then
    exit 0
fi
echo "Adding the system user $name for the Wayland tests" >&2
useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
    --comment "Trullevipp Wayland tests" "$name"
