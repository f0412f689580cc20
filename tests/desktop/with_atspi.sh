#!/bin/sh
# Runs a test program the way a screen reader sees the game: on an X server
# (xvfb-run gives a private one) with the desktop's accessibility bus, which
# Qt's AT-SPI bridge joins before it passes on any event. Meant to run inside
# dbus-run-session, so the bus and everything on it go when the test ends.
# Usage: xvfb-run -a dbus-run-session -- with_atspi.sh PROGRAM [ARGS...]
set -u

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
launcher=$!
tries=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true; do
    tries=$((tries + 1))
    if [ "$tries" -gt 50 ]; then
        echo "with_atspi.sh: the accessibility bus did not start" >&2
        kill "$launcher"
        exit 1
    fi
    sleep 0.1
done

"$@"
status=$?
kill "$launcher" 2>/dev/null
exit "$status"
