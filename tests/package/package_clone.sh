#!/bin/sh
# Builds the Debian package of the checked-out sources with scripts/package
# in a clone of its own, WORK_DIR/NAME/zibrunki, and copies it to
# WORK_DIR/zibrunki.NAME.deb. Uncommitted changes to tracked files are part of
# the clone; new untracked files are not. Every clone of one WORK_DIR builds
# the same revision: `new` empties WORK_DIR and names the revision in
# WORK_DIR/revision (the working tree as a commit dated now, else the commit
# itself); `again` builds that one, so a clone made later gets no newer date.
# The compiler runs at the lowest priority: the package is built while other
# tests run, and they wait in real time.
# Usage: package_clone.sh new|again SOURCE_DIR WORK_DIR NAME
set -eu

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

when=$1
source=$2
work=$3
name=$4

case "$when" in
new)
    rm -rf "$work"
    mkdir -p "$work"
    revision=$(git -C "$source" stash create)
    [ -n "$revision" ] || revision=$(git -C "$source" rev-parse HEAD)
    echo "$revision" >"$work/revision"
    ;;
again)
    [ -s "$work/revision" ] || fail "no package was built in $work before"
    revision=$(cat "$work/revision")
    ;;
*) fail "new or again, not $when" ;;
esac
echo "building $revision in $work/$name"
# Each build takes its time stamps from the commit. ccache, when the caller
# uses it, gets the compiler's own command (no paths made relative, the
# folder in the key): an object it hands back is what this command makes here.
unset SOURCE_DATE_EPOCH CCACHE_BASEDIR CCACHE_NOHASHDIR

clone=$work/$name/zibrunki
rm -rf "${clone:?}" "$work/zibrunki.$name.deb"
# --shared borrows the objects, so the unreferenced working-tree commit can
# be checked out too.
git clone --quiet --shared --no-checkout "$source" "$clone"
git -C "$clone" checkout --quiet --detach "$revision"
nice -n 19 "$clone/scripts/package" >"$work/$name.log" 2>&1 || {
    tail -n 40 "$work/$name.log" >&2
    fail "scripts/package failed in $clone"
}
set -- "$clone"/build/package/zibrunki_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "not one package in $clone/build/package: $*"
cp "$1" "$work/zibrunki.$name.deb"
echo "built $(basename "$1")"
