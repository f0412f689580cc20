#!/bin/sh
# Checks the Debian package scripts/package built (package_clone.sh) as a
# player would meet it: its files and their places, its Depends, lintian,
# and the program from the unpacked tree started by an ordinary user with a
# read-only game folder, saving a hall-of-fame closing into that user's
# data folder.
# Usage: check_package.sh SOURCE_DIR PACKAGE
set -eu

source=$1
deb=$2
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ -f "$deb" ] || fail "no package $deb"

# The files, each in its place, and nothing else.
root=$work/root
dpkg-deb -x "$deb" "$root"
id=io.github.zibrunki.Zibrunki
{
    echo usr/games/zibrunki
    echo usr/lib/zibrunki/zibrunki
    echo usr/lib/zibrunki/installed
    for name in Tear.wav Die.wav music.mid music.sf2 back.wav amba.wav; do echo "usr/lib/zibrunki/snd/$name"; done
    for level in 0 1 2 3 4 5 6 7 8 9; do echo "usr/lib/zibrunki/fame/fame$level"; done
    echo "usr/share/applications/$id.desktop"
    echo "usr/share/metainfo/$id.metainfo.xml"
    for size in 16 24 32 48 64 128 256; do
        echo "usr/share/icons/hicolor/${size}x$size/apps/$id.png"
    done
    echo usr/share/man/man6/zibrunki.6.gz
    echo usr/share/doc/zibrunki/copyright
    echo usr/share/doc/zibrunki/changelog.gz
} | sort >"$work/expected"
(cd "$root" && find . ! -type d | sed 's|^\./||' | sort) >"$work/actual"
diff -u "$work/expected" "$work/actual" >&2 || fail "the package's files differ from the above"
[ -L "$root/usr/games/zibrunki" ] || fail "usr/games/zibrunki is not a link"
[ "$(readlink "$root/usr/games/zibrunki")" = "../lib/zibrunki/zibrunki" ] \
    || fail "usr/games/zibrunki points at $(readlink "$root/usr/games/zibrunki")"
[ -x "$root/usr/lib/zibrunki/zibrunki" ] || fail "the program is not executable"
for level in 0 1 2 3 4 5 6 7 8 9; do
    cmp -s "$root/usr/lib/zibrunki/fame/fame$level" "$source/assets/fame/fame$level" \
        || fail "fame$level is not the starting table"
done

# Depends: the libraries the program links, found by dpkg-shlibdeps, and
# every package of the list the game loads at run time (which setup-debian
# installs too).
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
runtime=$(grep -v -e '^#' -e '^$' "$source/cmake/runtime-packages.txt")
[ -n "$runtime" ] || fail "no package in cmake/runtime-packages.txt"
for package in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libsdl2-mixer-2.0-0 \
    libfluidsynth3 $runtime; do
    echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qxF "$package" \
        || fail "Depends lacks $package"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"

# lintian, failing on errors; warnings are listed in its output.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || {
    cat "$work/lintian.log" >&2
    fail "lintian reports errors"
}
cat "$work/lintian.log"

# The program, as installed system-wide: a folder the player cannot write.
# What the player runs and compares with is copied beside it, since the
# checkout may sit in a folder other users cannot enter.
cp "$(dirname "$0")/play_installed.sh" "$source/assets/fame/fame0" "$work/"
chmod 644 "$work/play_installed.sh" "$work/fame0"
chmod -R a-w "$root"
chmod 755 "$work"
sh "$source/tests/support/unprivileged.sh" \
    sh "$work/play_installed.sh" "$root" "$work/fame0" \
    || fail "the installed program did not save the hall of fame for the player"
echo "PASS"
