#!/bin/sh
# The real editor in a virtual X server, driven like a user: the demo file loaded, "Change dmg"
# at 400 % on a block, Ctrl+Z in the main window and a save through the dialog give back the
# demo file byte for byte; then a drag in the viewer, Ctrl+Z in the viewer and a save, again.
# Each change is saved once before its undo, so that the undo is seen to take something back.
# Usage: smoke_undo.sh <dmgedit> <demo damage file>
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -u

editor=$1
demo=$2
skip=77

# Room for a main window wide enough to show columns 13 to 16 beside the viewer.
screen=1920x1200x24
. "$(dirname "$0")/virtual_display.sh"

mkdir "$work/run" "$work/files"
folder=$(dirname "$editor")
cp "$folder/DM Row Headers.txt" "$folder/DM Column Headers.txt" "$work/run/" ||
    fail "caption files missing beside $editor"
cp "$demo" "$work/files/00damage.dat" || fail "no demo file at $demo"
cd "$work/run" || fail "no run folder"
QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$editor" >"$work/editor.log" 2>&1 &
editor_pid=$!

main=$(shown '^Dmg editor / viewer$')
[ -n "$main" ] || fail "no main window appeared: $(cat "$work/editor.log")"
box_title=$(basename "$editor")
box_title=$(echo "$box_title" | cut -c1)$(echo "$box_title" | cut -c2- | tr 'A-Z' 'a-z')

# Clicks at $1 $2 in window $3.
click() {
    timeout 5 xdotool mousemove --window "$3" "$1" "$2" click 1 || fail "could not click"
}

# Saves through "Save XXdamage.dat" (448, 56, 161 x 25) into $work/files/$1 and closes the
# message that follows.
save() {
    fileDialog "$main" 528 68 "$work/files/$1"
    [ -n "$(shown "^$box_title\$")" ] || fail "no message after the save of $1"
    sleep 0.5
    timeout 5 xdotool key Return
    gone "^$box_title\$" || fail "the message after the save of $1 did not close"
    [ -f "$work/files/$1" ] || fail "$1 was not saved"
}

# Ctrl+Z into whichever window has the keyboard.
undo() {
    timeout 5 xdotool key --clearmodifiers ctrl+z || fail "could not press Ctrl+Z"
    sleep 0.5
}

# "Load  XXdamage.dat file" (448, 16, 161 x 25).
fileDialog "$main" 528 28 "$work/files/00damage.dat"
shown '^Dmg editor / viewer .*00damage.dat$' >/dev/null || fail "the demo file did not load"
timeout 5 xdotool windowmove "$main" 0 0 windowsize "$main" 1700 900 ||
    fail "could not move and resize the main window"
sleep 0.5

# The block of columns 13 to 16 and records 1 to 8: a click on one corner, a shift-click on the
# other. The grid starts at (24, 96) inside its one-pixel frame; row 0 and the rows are 20 pixels
# high, column 0 is 150 pixels wide and the others 80.
cell_x() { echo $((24 + 1 + 150 + ($1 - 1) * 80 + 40)); }
cell_y() { echo $((96 + 1 + 20 + ($1 - 1) * 20 + 10)); }
click "$(cell_x 13)" "$(cell_y 1)" "$main"
timeout 5 xdotool keydown shift mousemove --window "$main" "$(cell_x 16)" "$(cell_y 8)" click 1 \
    keyup shift || fail "could not shift-click"
# The slider (16, 16, 177 x 41) to 400, then "Change dmg" (216, 16, 81 x 25).
timeout 5 xdotool mousemove --window "$main" 100 30 click 1 key End || fail "could not slide"
click 256 28 "$main"
sleep 0.5
save changed.dat
cmp -s "$work/files/changed.dat" "$demo" && fail "Change dmg at 400 % changed nothing"

click 620 60 "$main"  # the window's face, so that it has the keyboard
undo
save undone.dat
cmp "$work/files/undone.dat" "$demo" || fail "Ctrl+Z in the main window did not undo Change dmg"

# "Hit Boxes" (96, 56, 105 x 25) shows the viewer: 500 x 500 at zoom 35, 14 pixels a unit, the
# origin at column 250, row 200. Record 4's first corner (1.5, 3) lies at column 271, row 158.
click 148 68 "$main"
viewer=$(shown '^Hit Boxes$')
[ -n "$viewer" ] || fail "the viewer did not appear"
sleep 0.5
timeout 5 xdotool mousemove --window "$viewer" 271 158 mousedown 1 \
    mousemove --window "$viewer" 285 144 mousemove --window "$viewer" 299 130 mouseup 1 ||
    fail "could not drag in the viewer"
sleep 0.5
save dragged.dat
cmp -s "$work/files/dragged.dat" "$demo" && fail "the drag changed nothing"

click 480 480 "$viewer"  # a place without a corner or point, so that the viewer has the keyboard
undo
save undragged.dat
cmp "$work/files/undragged.dat" "$demo" || fail "Ctrl+Z in the viewer did not undo the drag"

kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended by itself"
echo "PASS: Change dmg and a drag undone, saved equal to the demo file"
exit 0
