#!/bin/sh
# Builds the Debian package of the checked-out sources twice, each time with
# scripts/package in a clone of its own at a different path, and checks that
# the two .deb files are the same bytes. Uncommitted changes to tracked files
# are part of both clones; new untracked files are not.
# When they differ, says where: the archive members, the listing (modes,
# owners, times), the control fields and the files whose contents differ.
# Usage: check_reproducible.sh SOURCE_DIR WORK_DIR
set -eu

source=$1
work=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work"

# The working tree as a commit (its date is now), else the commit itself.
revision=$(git -C "$source" stash create)
[ -n "$revision" ] || revision=$(git -C "$source" rev-parse HEAD)
echo "building $revision twice"

# ccache would hand the second build the first one's objects and hide a
# compiler output that differs.
export CCACHE_DISABLE=1
unset SOURCE_DATE_EPOCH

build() {
    clone=$work/$1/zibrunki
    # --shared borrows the objects, so the unreferenced working-tree commit
    # can be checked out too.
    git clone --quiet --shared --no-checkout "$source" "$clone"
    git -C "$clone" checkout --quiet --detach "$revision"
    "$clone/scripts/package" >"$work/$1.log" 2>&1 || {
        tail -n 40 "$work/$1.log" >&2
        fail "scripts/package failed in $clone"
    }
    set -- "$clone"/build/package/zibrunki_*.deb
    [ $# -eq 1 ] && [ -f "$1" ] || fail "not one package in $clone/build/package: $*"
    cp "$1" "$work/$(basename "$clone").$(basename "$(dirname "$clone")").deb"
}

# Folder names of different lengths, so that a build path left in the
# program shifts what follows it too.
build one
build the-second-clone
first=$work/zibrunki.one.deb
second=$work/zibrunki.the-second-clone.deb

if cmp "$first" "$second"; then
    echo "PASS: $(basename "$(ls "$work"/one/zibrunki/build/package/*.deb)") is the same bytes twice"
    exit 0
fi

# Where they differ, from the outside in.
for deb in "$first" "$second"; do
    mkdir -p "$deb.parts" "$deb.root"
    (cd "$deb.parts" && ar x "$deb")
    dpkg-deb -x "$deb" "$deb.root"
    dpkg-deb -c "$deb" >"$deb.listing"
    dpkg-deb -I "$deb" control >"$deb.control"
    ar tv "$deb" >"$deb.members"
done
echo "archive members (ar tv):"
diff -u "$first.members" "$second.members" || true
for part in "$first.parts"/*; do
    name=$(basename "$part")
    cmp -s "$part" "$second.parts/$name" || echo "member $name differs"
done
echo "listing (dpkg-deb -c):"
diff -u "$first.listing" "$second.listing" || true
echo "control:"
diff -u "$first.control" "$second.control" || true
echo "files whose contents differ:"
diff -rq "$first.root" "$second.root" || true
for file in $(cd "$first.root" && find . -type f); do
    cmp -s "$first.root/$file" "$second.root/$file" && continue
    if file "$first.root/$file" | grep -q ELF; then
        echo "$file: $(cmp -l "$first.root/$file" "$second.root/$file" | wc -l) bytes differ;" \
            "build ids:"
        readelf -n "$first.root/$file" "$second.root/$file" | grep 'Build ID' || true
        for section in $(readelf -SW "$first.root/$file" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p'); do
            objcopy -O binary --only-section="$section" "$first.root/$file" "$work/a.section" 2>/dev/null || continue
            objcopy -O binary --only-section="$section" "$second.root/$file" "$work/b.section" 2>/dev/null || continue
            cmp -s "$work/a.section" "$work/b.section" || echo "  section $section differs"
        done
    fi
done
if command -v diffoscope >/dev/null; then
    diffoscope "$first" "$second" || true
fi
fail "the two packages differ (kept in $work)"
