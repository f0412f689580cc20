#!/bin/sh
# Runs a test with a broken General MIDI sound font in the system's place: as
# root, in a private mount namespace, a fresh tmpfs over /usr/share/sounds/sf2
# holds a file by the font's name that looks like a font but cannot be loaded. The real fonts
# are never touched. As any other user the command runs as it is (and skips
# what needs the broken font).
# Usage: brokenfont.sh COMMAND [ARGUMENT...]
set -eu

if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi

exec unshare --mount --propagation private sh -c '
    mkdir -p /usr/share/sounds/sf2
    mount -t tmpfs zibrunki-broken-font /usr/share/sounds/sf2
    # The header of a font, so it is taken for one, and nothing after it.
    printf "RIFF\020\000\000\000sfbkLISTjunkjunk" >/usr/share/sounds/sf2/TimGM6mb.sf2
    ZIB_BROKEN_SOUND_FONT=1 exec "$@"' sh "$@"
