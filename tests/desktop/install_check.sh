#!/bin/sh
# Installs the game into a throw-away prefix and checks what the desktop
# needs: the self-contained game folder, the link, the launcher, the icons
# and the metainfo (both validated), fame files kept by a second install, and
# a program that starts from any folder after the whole tree has been moved.
# Usage: install_check.sh BUILD_DIR APP_ID ASSETS_DIR
set -eu

build=$1
id=$2
assets=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
game=$prefix/lib/zibrunki

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
    cat "$work/install.log" >&2
    fail "the install failed"
}

# The game folder: the program with snd/ and fame/ beside it.
[ -x "$game/zibrunki" ] || fail "no program in $game"
for name in Tear.wav Die.wav music.mid back.wav amba.wav; do
    [ -f "$game/snd/$name" ] || fail "snd/$name missing"
done
for level in 0 1 2 3 4 5 6 7 8 9; do
    [ -f "$game/fame/fame$level" ] || fail "fame/fame$level missing"
done

# The link is relative, so the tree can move.
[ -L "$prefix/bin/zibrunki" ] || fail "bin/zibrunki is not a link"
[ "$(readlink "$prefix/bin/zibrunki")" = "../lib/zibrunki/zibrunki" ] \
    || fail "bin/zibrunki points at $(readlink "$prefix/bin/zibrunki")"

# The launcher, the metainfo and the icons, under the names the desktop
# looks them up by.
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || fail "no launcher $desktop"
[ -f "$metainfo" ] || fail "no metainfo $metainfo"
grep -qx "Name=Зибрунки" "$desktop" || fail "the launcher's name is not Зибрунки"
grep -qx "Icon=$id" "$desktop" || fail "the launcher names another icon"
grep -qx "Categories=Game;LogicGame;" "$desktop" || fail "the launcher's categories"
for size in 16 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$icon" ] || fail "no ${size}x$size icon"
    # PNG: the width and height are the big-endian words at bytes 16 and 20.
    dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
    [ "$dims" = "${size}x$size" ] || fail "the ${size}x$size icon is $dims"
done

desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree"

# A second install keeps a fame file the game has written and puts back
# one that is gone.
printf 'a result the player won\n' >>"$game/fame/fame3"
cp "$game/fame/fame3" "$work/fame3.played"
rm "$game/fame/fame5"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "the second install failed"
cmp -s "$game/fame/fame3" "$work/fame3.played" || fail "the second install replaced fame3"
cmp -s "$game/fame/fame5" "$assets/fame/fame5" || fail "the second install did not put fame5 back"

# Moved elsewhere and started through the link from an unrelated folder,
# the program still finds its files. A failed start-up says so on stderr
# and ends (or waits in its error box); a good one is still running when
# the timeout ends it.
mv "$prefix" "$work/moved"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
status=0
timeout 5 "$work/moved/bin/zibrunki" 2>"$work/stderr" || status=$?
if grep '^zibrunki:' "$work/stderr" >&2 || [ "$status" -ne 124 ]; then
    fail "the moved program did not keep running (exit status $status)"
fi
echo "PASS"
