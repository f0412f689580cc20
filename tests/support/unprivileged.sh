#!/bin/sh
# Runs a test as an ordinary user: root writes into any folder whatever its
# rights, so a test of those rights proves nothing as root. Started as root,
# the command runs as "nobody" with a home of its own; otherwise as it is.
# The checkout may sit where nobody else can enter (a home folder is 0700),
# so the command, each --copy path and the leak checker's suppressions are
# copied into that home first; ZIB_TEST_COPIES names where they are.
# Usage: unprivileged.sh [--copy PATH]... COMMAND [ARGUMENT...]
set -eu

copies=""
while [ "${1:-}" = --copy ]; do
    copies="$copies $2"
    shift 2
done

if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chmod 755 "$home"
reach=$home/copies
mkdir "$reach"
for path in $copies; do
    cp -R "$path" "$reach/"
done
command=$1
shift
case "$command" in
*/*)
    cp "$command" "$reach/"
    command=$reach/$(basename "$command")
    ;;
esac
suppressions=$(printf '%s' "${LSAN_OPTIONS:-}" | sed -n 's/^\(.*:\)\{0,1\}suppressions=\([^:]*\).*/\2/p')
if [ -n "$suppressions" ]; then
    cp "$suppressions" "$reach/lsan.supp"
    LSAN_OPTIONS=$(printf '%s' "$LSAN_OPTIONS" | sed "s|suppressions=$suppressions|suppressions=$reach/lsan.supp|")
    export LSAN_OPTIONS
fi
chown -R nobody:nogroup "$home"
cd "$home"
status=0
HOME=$home ZIB_TEST_COPIES=$reach setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
    "$command" "$@" || status=$?
exit "$status"
