#!/bin/sh
# Runs a test as root with a /root of its own: in a private mount namespace a
# fresh tmpfs covers /root, so what the game saves into root's data folder is
# the test's to see and is gone afterwards, and the real one is never touched.
# As any other user the command runs as it is (and skips what needs root).
# Usage: privatehome.sh COMMAND [ARGUMENT...]
set -eu

if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi

exec unshare --mount --propagation private sh -c '
    mount -t tmpfs -o mode=0700 zibrunki-root-home /root
    HOME=/root ZIB_PRIVATE_ROOT_HOME=1 exec "$@"' sh "$@"
