#!/bin/sh
# The build lays out fame/ 0755 and its tables 0644 under a group-writable
# umask too, or the game would not keep the tables beside the program; a
# table already there keeps the rights its owner gave it.
# Usage: famelayout.sh CMAKE COPYFILES_SCRIPT FAME_SOURCE_DIR
set -eu
cmake=$1 script=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
umask 002
"$cmake" -DSOURCE_DIR="$source" -DTARGET_DIR="$work/fame" -DOVERWRITE=OFF -DRIGHTS=TABLES -P "$script"
fail=0
check() {
    got=$(stat -c %a "$1")
    if [ "$got" != "$2" ]; then
        echo "FAIL: $1 is $got, not $2" >&2
        fail=1
    fi
}
check "$work/fame" 755
for table in "$work"/fame/fame*; do
    check "$table" 644
done
chmod 600 "$work/fame/fame3"
"$cmake" -DSOURCE_DIR="$source" -DTARGET_DIR="$work/fame" -DOVERWRITE=OFF -DRIGHTS=TABLES -P "$script"
check "$work/fame/fame3" 600
exit $fail
