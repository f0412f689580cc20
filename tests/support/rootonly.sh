#!/bin/sh
# Runs a test that proves nothing unless it runs as root. As any other user
# it is not run at all and exits with 77, which CTest reports as skipped
# (the test's SKIP_RETURN_CODE), not as passed.
# Usage: rootonly.sh COMMAND [ARGUMENT...]
set -eu

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: this test needs root" >&2
    exit 77
fi
exec "$@"
