#!/bin/sh
# Installs the editor under a temporary root and starts it through its launcher in a virtual X
# server, as a user would from a terminal in a folder of their own that holds no caption files:
#   dmgedit FILE     FILE relative to that folder: the main window is titled with FILE's
#                    absolute path and no box appears;
#   dmgedit MISSING  the load command's plain message box appears, the same pixels as the box
#                    the editor's dialogs show for "MISSING does not exist..";
#   dmgedit          the grid shows the user's own row captions from $XDG_CONFIG_HOME/dmgedit
#                    where they are, else the installed ones from etc/dmgedit, read
#                    at start-up and again on the load command;
#   the file dialogs start in that folder before any file, and in the last file's after one: a
#                    bare name typed into either names a file there.
# Usage: installed_dmgedit.sh <cmake> <build folder> <demo damage file> <dmg_window_grab>
#        <dmg_expected_box>
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -u

cmake=$1
build=$2
demo=$3
grab=$4
expected_box=$5
skip=77

. "$(dirname "$0")/virtual_display.sh"

. "$(dirname "$0")/../support/install_build.sh"
installBuild "$cmake" "$build" "$work/root" 2>"$work/install.err" ||
    fail "cmake --install: $(cat "$work/install.err")"
[ -x "$prefix/bin/dmgedit" ] || fail "no launcher $prefix/bin/dmgedit"

mkdir -p "$work/home/my planes"
# A name that a shell or a pattern would change: it must reach the editor as it stands.
name='my planes/1F $HOME "q" *damage.dat'
cp "$demo" "$work/home/$name" || fail "no demo file $demo"
cd "$work/home" || fail "no home folder"
here=$(pwd -P)

# Every message box and error box is captioned with the application title.
box_title='^Dmgedit$'

regex_quote() {
    printf '%s' "$1" | sed 's/[][\\.*^$+?(){}|]/\\&/g'
}

visible_titles() {
    for window in $(visible_windows '.'); do
        printf '"%s" ' "$(xdotool getwindowname "$window")"
    done
}

start_editor() {
    QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$prefix/bin/dmgedit" "$@" \
        >"$work/editor.log" 2>&1 &
    editor_pid=$!
}

stop_editor() {
    kill "$editor_pid" 2>/dev/null
    wait "$editor_pid" 2>/dev/null
    editor_pid=
}

# 1. A file relative to the caller's folder.
start_editor "$name"
title="Dmg editor / viewer $here/$name"
main=$(shown "^$(regex_quote "$title")\$" 20)
[ -n "$main" ] || fail "no window titled \"$title\"; visible: $(visible_titles) $(cat "$work/editor.log")"
sleep 0.5
[ -z "$(visible_windows "$box_title")" ] ||
    fail "a box appeared beside the loaded file: $(visible_titles)"
kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended by itself"
echo "PASS: \"$title\" without a box"
stop_editor

# grab_box <png>: saves the whole of the one visible box as a picture.
grab_box() {
    box=$(shown "$box_title" 20)
    [ -n "$box" ] || fail "no message box; visible: $(visible_titles) $(cat "$work/editor.log")"
    sleep 0.5  # painted
    eval "$(xdotool getwindowgeometry --shell "$box")"
    "$grab" "$box" 0 0 "$WIDTH" "$HEIGHT" "$1" || fail "no picture of the box"
}

# expected_box_picture <text> <png>: the box the editor's dialogs show for this text.
expected_box_picture() {
    QT_QPA_PLATFORM=xcb "$expected_box" Dmgedit "$1" >"$work/expected.log" 2>&1 &
    editor_pid=$!
    grab_box "$2"
    stop_editor
}

# 2. A missing file: the load command's plain message box, captioned with the application title,
# with its text, and the main window keeps its first caption. Qt offers no way to read a box's
# text from outside on X11: the box is compared with the one the editor's dialogs draw for the
# expected text, and that comparison is shown to tell another text apart.
start_editor missing.dat
grab_box "$work/editor-box.png"
[ -n "$(visible_windows '^Dmg editor / viewer$')" ] ||
    fail "the main window's caption changed: $(visible_titles)"
stop_editor
expected_box_picture "$here/missing.dat does not exist.." "$work/expected-box.png"
expected_box_picture "$here/missing.dat does not exist." "$work/other-box.png"
cmp -s "$work/other-box.png" "$work/expected-box.png" &&
    fail "the box's picture does not tell one full stop from two"
cmp -s "$work/editor-box.png" "$work/expected-box.png" ||
    fail "the box does not read \"$here/missing.dat does not exist..\""
echo "PASS: \"$here/missing.dat does not exist..\" in a box captioned with the title"

# 3. The caption files. The user's own row captions, only in a configuration folder of the test's
# own; the installed column captions stay as they are.
XDG_CONFIG_HOME=$work/config
export XDG_CONFIG_HOME
system_rows="$system_captions/DM Row Headers.txt"
user_rows="$XDG_CONFIG_HOME/dmgedit/DM Row Headers.txt"
[ -f "$system_rows" ] || fail "no installed caption file $system_rows"
mkdir -p "$XDG_CONFIG_HOME/dmgedit"
cp "$system_rows" "$work/system-rows.txt"
printf 'corner\nMy own first box\nMy own second box\n' >"$work/user-rows.txt"

# caption_column <png>: the caption column (client x 24, y 116, 150 x 205) of the editor's
# window as it shows now.
caption_column() {
    sleep 1  # painted
    QT_QPA_PLATFORM=xcb "$grab" "$main" 24 116 150 205 "$1" || fail "no picture of the captions"
}

# start_plain <png>: starts the editor without a FILE and takes its caption column.
start_plain() {
    start_editor
    main=$(shown '^Dmg editor / viewer$' 20)
    [ -n "$main" ] || fail "no main window; visible: $(visible_titles) $(cat "$work/editor.log")"
    caption_column "$1"
}

cp "$work/user-rows.txt" "$user_rows"
start_plain "$work/user.png"
stop_editor
rm "$user_rows"
start_plain "$work/system.png"
# The load command reads the captions anew before its dialog opens, which Escape then closes.
cp "$work/user-rows.txt" "$user_rows"
timeout 5 xdotool mousemove --window "$main" 528 28 click 1 || fail "could not click Load"
sleep 1.5
timeout 5 xdotool key Escape || fail "could not press Escape"
caption_column "$work/reloaded.png"
stop_editor
rm "$user_rows"
# The same captions installed as the system's own show the picture the user's did.
cp "$work/user-rows.txt" "$system_rows"
start_plain "$work/installed.png"
stop_editor
cp "$work/system-rows.txt" "$system_rows"

cmp -s "$work/user.png" "$work/system.png" &&
    fail "the user's own captions look like the installed ones"
cmp -s "$work/user.png" "$work/installed.png" ||
    fail "the grid does not show the user's own captions from \$XDG_CONFIG_HOME/dmgedit"
cmp -s "$work/reloaded.png" "$work/user.png" ||
    fail "the load command did not read the user's captions anew"
echo "PASS: the user's own captions at start-up and on a load, else the installed ones"

# 4. The file dialogs, each run by fileDialog: a click on its button in the main window, the name
# typed, Return, and the wait until it has closed.
# save_bare <name>: "Save XXdamage.dat" (448, 56, 161 x 25) with a bare name; closes the message.
save_bare() {
    fileDialog "$main" 528 68 "$1"
    box=$(shown "$box_title" 20)
    [ -n "$box" ] || fail "no message after the save of $1: $(visible_titles)"
    timeout 5 xdotool key Return || fail "could not close the message"
    sleep 0.5
}
main_window() {
    shown "^$(regex_quote "$1")\$" 20
}

# Before any file, Save takes a bare name in the folder the editor was started from.
start_editor
main=$(main_window 'Dmg editor / viewer')
[ -n "$main" ] || fail "no main window: $(cat "$work/editor.log")"
save_bare 0Adamage.dat
[ "$(wc -c <"$here/0Adamage.dat" 2>/dev/null)" = 2110 ] ||
    fail "a bare name typed into Save did not land in $here: $(ls -A "$here")"
stop_editor

# Before any file, the open dialog takes a bare name from there too; after the load, Save starts
# beside the loaded file.
cp "$demo" "$here/my planes/1Bdamage.dat"
cp "$demo" "$here/2Bdamage.dat"
start_editor
main=$(main_window 'Dmg editor / viewer')
[ -n "$main" ] || fail "no main window: $(cat "$work/editor.log")"
fileDialog "$main" 528 28 2Bdamage.dat
main=$(main_window "Dmg editor / viewer $here/2Bdamage.dat")
[ -n "$main" ] || fail "a bare name typed into the open dialog did not load $here/2Bdamage.dat: $(visible_titles)"
stop_editor
start_editor "my planes/1Bdamage.dat"
main=$(main_window "Dmg editor / viewer $here/my planes/1Bdamage.dat")
[ -n "$main" ] || fail "my planes/1Bdamage.dat did not load: $(visible_titles)"
save_bare 3Bdamage.dat
cmp -s "$here/my planes/3Bdamage.dat" "$demo" ||
    fail "Save did not start beside the loaded file in $here/my planes"
stop_editor
echo "PASS: the file dialogs start in the start folder, then beside the last file"
exit 0
