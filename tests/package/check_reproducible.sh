#!/bin/sh
# Builds the Debian package of the checked-out sources a second time, with
# scripts/package in a clone of its own at a different path, and checks that
# it is the same bytes as the first one (package_clone.sh's `new` build in
# WORK_DIR, which package_deb checks too).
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

first=$work/zibrunki.one.deb
[ -f "$first" ] || fail "no first package in $work"

# The first build may have taken its objects from ccache; this one compiles
# every file afresh, so a compiler output that differs from one build to the
# next, or with the folder, shows. The folder name differs in length from
# the first one's, so that a build path left in the program shifts what
# follows it too.
CCACHE_DISABLE=1 sh "$(dirname "$0")/package_clone.sh" again "$source" "$work" the-second-clone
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
