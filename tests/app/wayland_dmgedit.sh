#!/bin/sh
# Starts the real editor on a Wayland compositor (weston's headless back-end) without X, with a
# missing FILE so that the load command's message box comes up beside the main window. From the
# editor's own protocol log: both windows come up (drawn after the compositor's configure), both
# carry the desktop entry's app id, and the box names the main window as its parent.
# Usage: wayland_dmgedit.sh <dmgedit> <folder with the caption files>
# Exits 77 (skipped) when weston or Qt's Wayland platform plugin is missing.
set -u

editor=$1
captions=$2
skip=77
windows_of_log=$(cd "$(dirname "$0")" && pwd)/wayland_windows.awk

command -v weston >/dev/null 2>&1 || { echo "weston not installed: skipped"; exit $skip; }
command -v timeout >/dev/null 2>&1 || { echo "timeout not installed: skipped"; exit $skip; }
plugin_found=no
for plugin in /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so; do
    [ -f "$plugin" ] && plugin_found=yes
done
[ $plugin_found = yes ] || { echo "Qt's Wayland platform plugin (qt6-wayland) not installed: skipped"; exit $skip; }
[ -n "${XDG_RUNTIME_DIR:-}" ] && [ -d "$XDG_RUNTIME_DIR" ] ||
    { echo "FAIL: no XDG_RUNTIME_DIR for the compositor's socket"; exit 1; }

work=$(mktemp -d)
weston_pid=
editor_pid=
cleanup() {
    [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null && wait "$editor_pid" 2>/dev/null
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
fail() {
    echo "FAIL: $*"
    exit 1
}

socket=dmgedit-test-$$
weston --backend=headless-backend.so --use-pixman --socket="$socket" --idle-time=0 --no-config \
    --width=1024 --height=768 --log="$work/weston.log" >/dev/null 2>&1 &
weston_pid=$!
tries=0
while [ ! -S "$XDG_RUNTIME_DIR/$socket" ]; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "weston did not start: $(cat "$work/weston.log")"
    kill -0 "$weston_pid" 2>/dev/null || fail "weston ended: $(cat "$work/weston.log")"
    sleep 0.1
done

mkdir "$work/run"
cp "$captions/DM Row Headers.txt" "$captions/DM Column Headers.txt" "$work/run/" ||
    fail "caption files missing in $captions"
cd "$work/run" || fail "no run folder"
# No X at all: the editor reaches the compositor alone.
env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=1 \
    ASAN_OPTIONS=detect_leaks=0 "$editor" missing.dat >"$work/editor.log" 2>&1 &
editor_pid=$!

windows() {
    awk -f "$windows_of_log" "$work/editor.log"
}
main='Dmg editor / viewer|org.dmgedit.dmgedit||shown'
box='dmgedit|org.dmgedit.dmgedit|Dmg editor / viewer|shown'
tries=0
until windows | grep -qxF "$box"; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ] || ! kill -0 "$editor_pid" 2>/dev/null; then
        fail "no box beside the main window; windows (title|app id|parent|state): $(windows)"
    fi
    sleep 0.1
done
windows | grep -qxF "$main" || fail "the main window did not come up as expected: $(windows)"
kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended by itself"
echo "PASS: on Wayland, the main window and its box came up as org.dmgedit.dmgedit"
exit 0
