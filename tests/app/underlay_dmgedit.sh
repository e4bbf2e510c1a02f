#!/bin/sh
# The real editor in a virtual X server, started with a mesh under the viewer's boxes and the
# demo file: the viewer shows the silhouette's tone, the boxes over it and the grid beside it.
# The mesh is a square of 12 units on the model's X and Y (Z up), under the demo's fuselage.
# Usage: underlay_dmgedit.sh <dmgedit> <folder with the caption files> <demo file>
#        <dmg_window_grab> <dmg_underlay_colours> [picture to keep]
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -u

editor=$1
captions=$2
demo=$3
grab=$4
colours=$5
keep=${6:-}
skip=77

. "$(dirname "$0")/virtual_display.sh"

mkdir "$work/run" "$work/files"
cp "$captions/DM Row Headers.txt" "$captions/DM Column Headers.txt" "$work/run/" ||
    fail "caption files missing in $captions"
cp "$demo" "$work/files/00damage.dat" || fail "no demo file $demo"
printf 'v -6 -6 0\nv 6 -6 0\nv 6 6 0\nv -6 6 0\nf 1 2 3\nf 1 3 4\n' >"$work/files/square.obj"
cd "$work/run" || fail "no run folder"
QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$editor" --underlay "$work/files/square.obj" \
    --underlay-up z "$work/files/00damage.dat" >"$work/editor.log" 2>&1 &
editor_pid=$!

main=$(shown '^Dmg editor / viewer .*00damage.dat$')
[ -n "$main" ] || fail "the editor did not load the demo file: $(cat "$work/editor.log")"
# The centre of "Hit Boxes" (96, 56, 105 x 25) in the main window's client area.
timeout 5 xdotool mousemove --window "$main" 148 68 click 1 || fail "could not click"
viewer=$(shown '^Hit Boxes$')
[ -n "$viewer" ] || fail "the viewer did not come up"
# Away from the picture, so that no status line or pick changes while it is taken.
timeout 5 xdotool mousemove 1000 700 || fail "could not move the mouse"
sleep 1

QT_QPA_PLATFORM=xcb "$grab" "$viewer" 0 64 500 436 "$work/seen.png" || fail "no picture of the viewer"
[ -z "$keep" ] || cp "$work/seen.png" "$keep"
# The silhouette's light blue, record 1's box (dark green) and the grid's yellow, as RRGGBB.
found=$(QT_QPA_PLATFORM=offscreen "$colours" "$work/seen.png" C6D8EE 003C00 FFFF00) ||
    fail "the viewer's picture is not the boxes over the underlay beside the grid: $found"
echo "$found"
kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended by itself"
echo "PASS: the viewer shows the demo's boxes over the underlay, the grid beside it"
exit 0
