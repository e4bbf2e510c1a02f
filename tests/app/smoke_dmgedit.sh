#!/bin/sh
# Starts the real editor in a virtual X server and drives it like a user: the main window
# appears with its designed client size, and "Plane list" brings up the aircraft list.
# Usage: smoke_dmgedit.sh <dmgedit> <folder with the caption files>
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -u

editor=$1
captions=$2
skip=77

. "$(dirname "$0")/virtual_display.sh"

mkdir "$work/run"
cp "$captions/DM Row Headers.txt" "$captions/DM Column Headers.txt" "$work/run/" ||
    fail "caption files missing in $captions"
cd "$work/run" || fail "no run folder"
QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$editor" >"$work/editor.log" 2>&1 &
editor_pid=$!

main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Dmg editor / viewer$' | head -n 1)
[ -n "$main" ] || fail "no main window appeared: $(cat "$work/editor.log")"

geometry=$(timeout 5 xdotool getwindowgeometry "$main") || fail "no geometry for $main"
echo "$geometry"
echo "$geometry" | grep -q 'Geometry: 631x337' || fail "main window is not 631 x 337"

# The centre of "Plane list" (216, 56, 81 x 25) in the window's client area.
timeout 5 xdotool mousemove --window "$main" 256 68 click 1 || fail "could not click"
list=$(timeout 10 xdotool search --sync --onlyvisible --name '^Aircraft list$' | head -n 1)
[ -n "$list" ] || fail "the aircraft list did not appear"

kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended by itself"
echo "PASS: main window $main, aircraft list $list"
exit 0
