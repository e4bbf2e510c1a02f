#!/bin/sh
# Drives the real editor in a virtual X server with the keyboard alone, as a user without a
# mouse would: load the demo file, select a block, set the percentage, "Change dmg", save, then
# open the viewer and change its view through its pop-up menu, by the Menu key and by Shift+F10.
# The saved bytes are those of dmgtool scale on the same block, and the viewer shows the
# pictures dmgtool render draws of them in each view.
# Usage: keyboard_dmgedit.sh <dmgedit> <folder with the caption files> <dmgtool> <demo file>
#        <dmg_window_grab> <dmg_same_pixels>
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -u

editor=$1
captions=$2
dmgtool=$3
demo=$4
grab=$5
same_pixels=$6
skip=77

. "$(dirname "$0")/virtual_display.sh"

mkdir "$work/run" "$work/files"
cp "$captions/DM Row Headers.txt" "$captions/DM Column Headers.txt" "$work/run/" ||
    fail "caption files missing in $captions"
cp "$demo" "$work/files/00damage.dat" || fail "no demo file $demo"
cd "$work/run" || fail "no run folder"
QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$editor" >"$work/editor.log" 2>&1 &
editor_pid=$!

# keys <key>...: presses each key in turn, as a user would, and lets the editor catch up.
keys() {
    timeout 10 xdotool key --delay 60 "$@" || fail "could not press $*"
    sleep 0.3
}

main=$(shown '^Dmg editor / viewer$')
[ -n "$main" ] || fail "no main window appeared: $(cat "$work/editor.log")"
# Where no window manager runs, the window system gives a new window no focus; one would.
timeout 5 xdotool windowfocus --sync "$main" || fail "could not focus the main window"
sleep 0.5

# The focus starts on the slider; the load button is two controls on.
keys Tab Tab space
dialog=$(dialogOf "$main") || fail "the open dialog did not come up"
sleep 0.5
timeout 10 xdotool type --delay 20 "$work/files/00damage.dat" || fail "could not type"
keys Return
closed "$dialog" || fail "the open dialog did not close"
shown '^Dmg editor / viewer .*00damage.dat$' >/dev/null || fail "the file did not load"

# Into the grid: from cell (1, 1) to column 13, then a block to the last column and record 30.
keys Tab
keys --repeat 12 Right
keys shift+End
keys --repeat 29 shift+Down
# Out of the grid backwards, past the load button to "Change dmg" and the slider: 100 to 150.
keys ctrl+shift+Tab shift+Tab shift+Tab
keys --repeat 25 Page_Up
keys Tab space

# Save: on past the load button and the grid, out of it forwards to Reset, then Save.
keys Tab Tab ctrl+Tab Tab space
dialog=$(dialogOf "$main") || fail "the save dialog did not come up"
sleep 0.5
# The name field holds the loaded file's name, selected: typing replaces it.
timeout 10 xdotool type --delay 20 "$work/files/saved.dat" || fail "could not type"
keys Return
closed "$dialog" || fail "the save dialog did not close"
shown '^Dmgedit$' >/dev/null || fail "no message after the save"
sleep 0.5
[ -f "$work/files/saved.dat" ] || fail "nothing was saved: $(cat "$work/editor.log")"
keys Return
gone '^Dmgedit$' || fail "the saved message did not close"

"$dmgtool" scale --records 1-30 --columns 13-22 --percent 150 "$work/files/00damage.dat" \
    -o "$work/files/expected.dat" || fail "dmgtool scale failed"
cmp "$work/files/saved.dat" "$work/files/expected.dat" ||
    fail "the saved file is not the demo file scaled by 150 % in columns 13 to 22"
echo "PASS: loaded, scaled and saved by the keyboard"

# The viewer: on from Save past "Plane list" to "Hit Boxes".
keys Tab Tab space
viewer=$(shown '^Hit Boxes$')
[ -n "$viewer" ] || fail "the viewer did not come up"
sleep 0.5

# view_is <name>: the viewer's picture below its controls is dmgtool render's for that view.
view_is() {
    "$dmgtool" render "$work/files/saved.dat" --view "$1" --size 500x500 -o "$work/$1.png" ||
        fail "dmgtool render failed"
    QT_QPA_PLATFORM=xcb "$grab" "$viewer" 0 64 500 436 "$work/seen.png" ||
        fail "no picture of the viewer"
    QT_QPA_PLATFORM=offscreen "$same_pixels" "$work/seen.png" "$work/$1.png" 0 64
}

view_is top || fail "the viewer does not show the top view at first"
# The Menu key opens the viewer's own menu: Top, Right side, Back side, Reset.
keys Menu Down Down Return
view_is right || fail "Menu, Down, Down, Return did not show the right side"
keys shift+F10 Down Down Down Return
view_is back || fail "Shift+F10, Down, Down, Down, Return did not show the back"

kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended by itself"
echo "PASS: the viewer's view changed by the Menu key and by Shift+F10"
exit 0
