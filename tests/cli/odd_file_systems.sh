#!/bin/sh
# Saves on real file systems that keep no owner or no mode: FAT through FUSE, where fchown and
# fchmod fail with ENOSYS, and a bind mount through FUSE that refuses chown and chmod with EPERM.
# On each, a scale in place and an import into a new file succeed and write exactly the bytes
# they write in an ordinary folder, and leave no temporary file behind.
# Usage: odd_file_systems.sh <dmgtool> <demo damage file>
# Exits 77 (skipped) where the mounts cannot be made: not root, no /dev/fuse, or fusefat,
# mkfs.fat or bindfs missing.
set -u

tool=$1
demo=$2
skip=77

[ "$(id -u)" -eq 0 ] || { echo "not root, so no mount can be made: skipped"; exit $skip; }
[ -c /dev/fuse ] || { echo "no /dev/fuse: skipped"; exit $skip; }
for program in fusefat mkfs.fat bindfs; do
    command -v $program >/dev/null 2>&1 || { echo "$program not installed: skipped"; exit $skip; }
done

work=$(mktemp -d)
mounts=
cleanup() {
    for mount in $mounts; do
        umount "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL: $*"
    exit 1
}

# What the two commands write in an ordinary folder.
mkdir "$work/plain"
printf 'record,col2\n1,77\n' >"$work/values.csv"
scaleIn() {
    "$tool" scale --records 1-2 --columns 13-16 --percent 50 "$1/00damage.dat"
}
importInto() {
    "$tool" import --base "$demo" "$work/values.csv" -o "$1/new.dat"
}
cp "$demo" "$work/plain/00damage.dat" || fail "no demo file $demo"
scaleIn "$work/plain" || fail "the scale failed in an ordinary folder"
importInto "$work/plain" || fail "the import failed in an ordinary folder"
cmp -s "$work/plain/00damage.dat" "$demo" && fail "the scale changed nothing"

# Runs both commands in folder $1 on file system $2 and compares what they wrote.
checkSavesIn() {
    cp "$demo" "$1/00damage.dat" || fail "could not copy the demo file onto $2"
    scaleIn "$1" 2>"$work/err" || fail "the scale failed on $2: $(cat "$work/err")"
    importInto "$1" 2>"$work/err" || fail "the import failed on $2: $(cat "$work/err")"
    cmp "$1/00damage.dat" "$work/plain/00damage.dat" || fail "the scale on $2 wrote other bytes"
    cmp "$1/new.dat" "$work/plain/new.dat" || fail "the import on $2 wrote other bytes"
    left=$(ls -A "$1" | grep -vx '00damage.dat' | grep -vx 'new.dat')
    [ -z "$left" ] || fail "files left on $2: $left"
    echo "$2: scale and import saved"
}

truncate -s 8M "$work/fat.img" && mkfs.fat "$work/fat.img" >/dev/null ||
    fail "could not make a FAT image"
mkdir "$work/fat"
fusefat -o rw+ "$work/fat.img" "$work/fat" >/dev/null 2>&1 || fail "could not mount the FAT image"
mounts="$work/fat"
checkSavesIn "$work/fat" "FAT"

mkdir "$work/source" "$work/bound"
bindfs --chown-deny --chmod-deny "$work/source" "$work/bound" || fail "could not bind the folder"
mounts="$mounts $work/bound"
checkSavesIn "$work/bound" "a bind mount that refuses chown and chmod"

echo "PASS"
exit 0
