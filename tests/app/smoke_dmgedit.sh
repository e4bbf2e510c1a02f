#!/bin/sh
# Starts the real editor in a virtual X server and drives it like a user: the main window
# appears with its designed client size and the project's icon, "Plane list" brings up the
# aircraft list, the box after a load of a short file shows its text on the screen and belongs
# to the main window, and a press below the grid's last row keeps the selected cell, which
# "Change dmg" then scales alone.
# Usage: smoke_dmgedit.sh <dmgedit> <folder with the caption files> <screen_region>
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -u

editor=$1
captions=$2
grab=$3
skip=77

[ -x "$grab" ] || { echo "FAIL: no screen capture program at $grab"; exit 1; }

# Room for a window of 1280 x 900.
screen=1600x1200x24
. "$(dirname "$0")/virtual_display.sh"

mkdir "$work/run"
cp "$captions/DM Row Headers.txt" "$captions/DM Column Headers.txt" "$work/run/" ||
    fail "caption files missing in $captions"
cd "$work/run" || fail "no run folder"
QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$editor" >"$work/editor.log" 2>&1 &
editor_pid=$!

main=$(shown '^Dmg editor / viewer$' 20)
[ -n "$main" ] || fail "no main window appeared: $(cat "$work/editor.log")"

geometry=$(timeout 5 xdotool getwindowgeometry "$main") || fail "no geometry for $main"
echo "$geometry"
echo "$geometry" | grep -q 'Geometry: 631x337' || fail "main window is not 631 x 337"
icons=$(xprop -len 2000000 -id "$main" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
echo "window icons: $icons"
case $icons in
    *"Icon (16 x 16)"*"Icon (256 x 256)"*) ;;
    *) fail "the main window does not carry the project's icon in 16 to 256 pixels" ;;
esac

# The centre of "Plane list" (216, 56, 81 x 25) in the window's client area.
timeout 5 xdotool mousemove --window "$main" 256 68 click 1 || fail "could not click"
list=$(shown '^Aircraft list$')
[ -n "$list" ] || fail "the aircraft list did not appear"


# The commonest colour of a screen rectangle and how many of its pixels are dark and light.
region() {
    QT_QPA_PLATFORM=xcb "$grab" "$work/region.png" "$@" 2>/dev/null ||
        fail "could not capture the screen"
}

# Sets a byte of file $1 at offset $2 to octal escape $3 (several bytes allowed).
poke() {
    printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc 2>/dev/null
}

mkdir "$work/files"
head -c 100 /dev/zero >"$work/files/00damage.dat"
box_title=$(basename "$editor")
box_title=$(echo "$box_title" | cut -c1)$(echo "$box_title" | cut -c2- | tr 'A-Z' 'a-z')

# The load button "Load  XXdamage.dat file" (448, 16, 161 x 25).
fileDialog "$main" 528 28 "$work/files/00damage.dat"
box=$(shown "^$box_title\$")
[ -n "$box" ] || fail "no error box after the load of a short file"
sleep 1
# The dialog's completion pop-up bears the same name; nothing of the dialog may stay shown.
others=$(visible_windows "^$box_title\$" | grep -vx "$box")
[ -z "$others" ] || fail "windows of the closed file dialog stay on the screen: $others"
# The box belongs to the main window, which the window system keeps it with.
transient=$(xprop -id "$box" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
[ -n "$transient" ] && [ "$((transient))" = "$((main))" ] ||
    fail "the box is transient for ${transient:-no window}, not for the main window $main"
eval "$(timeout 5 xdotool getwindowgeometry --shell "$box")"
seen=$(region "$X" "$Y" "$WIDTH" "$HEIGHT")
echo "error box $box at $X,$Y ${WIDTH}x$HEIGHT on the screen: $seen"
echo "$seen" | grep -q 'commonest #000000' && fail "the error box shows as a black rectangle"
dark=$(echo "$seen" | sed -n 's/.* dark \([0-9]*\) .*/\1/p')
light=$(echo "$seen" | sed -n 's/.* light \([0-9]*\)$/\1/p')
[ "${dark:-0}" -gt 50 ] && [ "${light:-0}" -gt $((WIDTH * HEIGHT / 2)) ] ||
    fail "the error box shows no text on a light face"
timeout 5 xdotool key Return
gone "^$box_title\$" || fail "the error box did not close"

# A file with record 2 in use and 10.0 in its column 13: record 2 starts at 100 + 67, column 13
# lies 39 bytes into the record.
head -c 2110 /dev/zero >"$work/files/01damage.dat"
poke "$work/files/01damage.dat" 167 '\001'
cp "$work/files/01damage.dat" "$work/files/expected.dat"
poke "$work/files/01damage.dat" 206 '\000\000\040\101'
poke "$work/files/expected.dat" 206 '\000\000\040\102'

timeout 5 xdotool windowmove "$main" 0 0 windowsize "$main" 1280 900 ||
    fail "could not move and resize the main window"
sleep 0.5
fileDialog "$main" 528 28 "$work/files/01damage.dat"
shown '^Dmg editor / viewer .*01damage.dat$' >/dev/null || fail "the file did not load"

# The grid starts at (24, 96) inside its one-pixel frame; row 0 and rows 1 to 30 are 20 pixels
# high, column 0 is 150 pixels wide and the others 80.
cell_x=$((24 + 1 + 150 + 12 * 80 + 40))
cell_y=$((96 + 1 + 20 + 20 + 10))
timeout 5 xdotool mousemove --window "$main" $cell_x $cell_y click 1 || fail "could not click"
below_y=$((96 + 1 + 20 + 30 * 20 + 40))
timeout 5 xdotool mousemove --window "$main" 600 $below_y click 1 || fail "could not click"
sleep 0.5
eval "$(timeout 5 xdotool getwindowgeometry --shell "$main")"
selected=$(region $((X + cell_x - 30)) $((Y + cell_y - 5)) 60 10)
plain=$(region $((X + cell_x - 110)) $((Y + cell_y - 5)) 60 10)
echo "cell (13, 2): $selected; cell (12, 2): $plain"
[ "${selected%% dark*}" != "${plain%% dark*}" ] ||
    fail "cell (13, 2) is not highlighted after a press below the last row"

# The slider (16, 16, 177 x 41) to 400, then "Change dmg" (216, 16, 81 x 25) and a save.
timeout 5 xdotool mousemove --window "$main" 100 30 click 1 key End || fail "could not slide"
timeout 5 xdotool mousemove --window "$main" 256 28 click 1 || fail "could not click"
fileDialog "$main" 528 68 "$work/files/saved.dat"
saved=$(shown "^$box_title\$")
[ -n "$saved" ] || fail "no message after the save"
sleep 0.5
timeout 5 xdotool key Return
gone "^$box_title\$" || fail "the message did not close"
cmp "$work/files/saved.dat" "$work/files/expected.dat" ||
    fail "Change dmg at 400 % did not change exactly cell (13, 2)"

kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended by itself"
echo "PASS: main window $main, aircraft list $list"
exit 0
