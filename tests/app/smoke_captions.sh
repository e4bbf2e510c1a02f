#!/bin/sh
# Starts the real editor in a virtual X server three times, each in a folder of its own caption
# files: the same row captions written as UTF-8 and as Windows-1252 must give identical pictures
# of the caption column, and other captions a different one.
# Usage: smoke_captions.sh <dmgedit> <dmg_window_grab>
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -u

editor=$(realpath "$1")
grab=$(realpath "$2")
skip=77
. "$(dirname "$0")/virtual_display.sh"

# caption_column <name> <row captions, printf format>: starts the editor in a folder with these
# row captions and saves its caption column (client x 24, y 116, 150 x 205) as <name>.png.
caption_column() {
    mkdir "$work/$1"
    # shellcheck disable=SC2059  # the format carries the caption bytes as octal escapes
    printf "$2" >"$work/$1/DM Row Headers.txt"
    printf 'corner\r\nInUse\r\nCol 2\r\n' >"$work/$1/DM Column Headers.txt"
    (cd "$work/$1" && QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 exec "$editor") \
        >"$work/$1.log" 2>&1 &
    editor_pid=$!
    main=$(shown '^Dmg editor / viewer$' 20)
    [ -n "$main" ] || fail "no main window appeared: $(cat "$work/$1.log")"
    sleep 1  # until the grid has painted
    QT_QPA_PLATFORM=xcb "$grab" "$main" 24 116 150 205 "$work/$1.png" ||
        fail "no picture of the caption column"
    kill "$editor_pid" && wait "$editor_pid" 2>/dev/null
    editor_pid=
}

caption_column utf8 'records\r\nFl\303\274gel links\r\nH\303\266henruder \342\200\223 hinten\r\nMan\305\223uvre \342\202\254 \342\200\236cockpit\342\200\234\r\n'
caption_column windows1252 'records\r\nFl\374gel links\r\nH\366henruder \226 hinten\r\nMan\234uvre \200 \204cockpit\223\r\n'
caption_column other 'records\r\nFlgel links\r\nH\303\266henruder \342\200\223 hinten\r\nMan\305\223uvre \342\202\254 \342\200\236cockpit\342\200\234\r\n'

cmp -s "$work/utf8.png" "$work/windows1252.png" ||
    fail "the Windows-1252 captions are drawn unlike the same captions in UTF-8"
cmp -s "$work/utf8.png" "$work/other.png" && fail "the picture does not show the captions"
echo "PASS: the caption column is the same in UTF-8 and Windows-1252"
exit 0
