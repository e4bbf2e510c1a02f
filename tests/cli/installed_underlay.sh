#!/bin/sh
# Installs under a temporary root and draws the demo file over a mesh with the installed
# dmgtool, which finds the mesh reader in the installed editor's folder; without the reader
# there, the same command names what is missing and writes no picture.
# Usage: installed_underlay.sh <cmake> <build folder> <demo damage file> <editor folder under
#        the prefix>
set -u

cmake=$1
build=$2
demo=$3
appdir=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "installed_underlay: $*" >&2
    exit 1
}

. "$(dirname "$0")/../support/install_build.sh"
installBuild "$cmake" "$build" "$work/root" 2>"$work/install.err" ||
    fail "cmake --install: $(cat "$work/install.err")"
printf 'v -3 0 3\nv 3 0 3\nv 0 0 -6\nf 1 2 3\n' >"$work/wing.obj"

"$prefix/bin/dmgtool" render "$demo" --underlay "$work/wing.obj" -o "$work/over.png" \
    2>"$work/err" || fail "render with an underlay failed: $(cat "$work/err")"
[ -s "$work/over.png" ] || fail "no picture written"

rm "$prefix/$appdir/dmgedit-mesh-reader"
"$prefix/bin/dmgtool" render "$demo" --underlay "$work/wing.obj" -o "$work/none.png" \
    2>"$work/err" && fail "render without the reader succeeded"
expected="dmgtool: Cannot read mesh wing.obj: the mesh reader dmgedit-mesh-reader is not installed beside the editor"
[ "$(cat "$work/err")" = "$expected" ] || fail "unexpected message: $(cat "$work/err")"
[ ! -e "$work/none.png" ] || fail "a picture was written"
exit 0
