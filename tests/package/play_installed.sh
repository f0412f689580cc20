#!/bin/sh
# As an ordinary user, starts the program of an unpacked package under Xvfb,
# opens the hall of fame from the menu and closes it, and checks that the
# closing saved the table into the player's data folder, where nothing was
# made before.
# Usage: play_installed.sh ROOT STARTING_FAME0
set -eu

root=$1
starting=$2
game=$root/usr/lib/zibrunki
work=$(mktemp -d)
pids=""
bus=""
# Ends what the test started and waits for it to go; the session bus last,
# as what it started for the game ends with it. On a desktop's machine that
# includes the document portal, which mounts a file system of its own in
# the runtime folder: whatever is still mounted under the test's folder is
# unmounted before the folder is removed.
cleanup() {
    for pid in $pids $bus; do
        kill "$pid" 2>/dev/null || continue
        tries=50
        while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do
            tries=$((tries - 1))
            sleep 0.1
        done
    done
    awk -v work="$work" 'index($2, work "/") == 1 { print $2 }' /proc/self/mounts | sort -r \
        | while read -r point; do
            fusermount3 -u -z "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || true
        done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/game.log" ] && cat "$work/game.log" >&2
    exit 1
}

# Repeats the command for up to $1 seconds until it succeeds.
within() {
    seconds=$1
    shift
    tries=$((seconds * 5))
    while ! "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.2
    done
}

# A home of its own, so neither the real one nor XDG_DATA_HOME is touched.
export HOME="$work/home"
mkdir "$HOME"
unset XDG_DATA_HOME
saved=$HOME/.local/share/zibrunki/fame/fame0
[ ! -w "$game" ] && [ ! -w "$game/fame" ] && [ ! -w "$game/fame/fame0" ] \
    || fail "this user can write the game folder; the check needs one it cannot"

Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$work/display" 2>/dev/null &
pids="$!"
within 20 grep -q . "$work/display" || fail "Xvfb named no display"
export DISPLAY=":$(cat "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
pids="$! $pids"
within 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
    || fail "openbox did not take over $DISPLAY"

# A session bus of the test's own, as a desktop session has one: without it
# the D-Bus library would launch one tied to the display, which outlives the
# test.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
set -- $(dbus-daemon --session --fork --print-address=1 --print-pid=1)
[ $# -eq 2 ] || fail "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS="$1"
bus=$2
QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$root/usr/games/zibrunki" >"$work/game.log" 2>&1 &
game_pid=$!
pids="$game_pid $pids"

visible() { xdotool search --all --onlyvisible --pid "$game_pid" --name "^$1\$" | head -n 1; }
within 60 sh -c "xdotool search --all --onlyvisible --pid $game_pid --name '^Зибрунки\$'" \
    || fail "the main window did not show"
main=$(visible Зибрунки)

# Reading makes no file: the player's copy is made by the first save.
sleep 2
[ ! -e "$saved" ] || fail "the start-up opening made a player's copy of fame0"

# "Игра" > "Зал славы", then "Закрыть".
xdotool mousemove --window "$main" 20 10 click 1
sleep 0.5
xdotool key Down Down Return
within 30 sh -c "xdotool search --all --onlyvisible --pid $game_pid --name '^Зал славы\$'" \
    || fail "the hall of fame did not open"
hall=$(visible "Зал славы")
xdotool mousemove --window "$hall" 160 372 click 1
within 30 sh -c "! xdotool search --all --onlyvisible --pid $game_pid --name '^Зал славы\$'" \
    || fail "the hall of fame did not close"

cmp -s "$saved" "$starting" || fail "the closing did not save into $saved"
cmp -s "$game/fame/fame0" "$starting" || fail "the installed fame0 changed"
kill -0 "$game_pid" || fail "the program ended"
echo "saved into $saved"
