#!/bin/sh
# Runs a test as an ordinary user: root writes into any folder whatever its
# rights, so a test of those rights proves nothing as root. Started as root,
# the command runs as "nobody" with a home of its own; otherwise as it is.
# Usage: unprivileged.sh COMMAND [ARGUMENT...]
set -eu

if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chown nobody:nogroup "$home"
status=0
HOME=$home setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@" || status=$?
exit "$status"
