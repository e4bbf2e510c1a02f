# Shared by the real-window tests (sourced, POSIX sh): skips without the tools, starts Xvfb on a
# free display and cleans up on exit. Before sourcing, set skip (the skip status) and, for a
# screen other than 1024x768x24, screen; after it,
# work is a fresh temporary folder, DISPLAY is set, fail prints and exits 1, visible_windows
# lists the shown windows of a name, shown and gone wait for one, fileDialog fills in a file
# dialog, and an editor started in the background whose pid goes into editor_pid is ended on exit.

command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb not installed: skipped"; exit $skip; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool not installed: skipped"; exit $skip; }
command -v timeout >/dev/null 2>&1 || { echo "timeout not installed: skipped"; exit $skip; }
command -v xprop >/dev/null 2>&1 || { echo "xprop (x11-utils) not installed: skipped"; exit $skip; }

work=$(mktemp -d)
xvfb_pid=
editor_pid=
cleanup() {
    [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null && wait "$editor_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL: $*"
    if [ -n "$xvfb_pid" ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "Xvfb had ended: $(cat "$work/xvfb.log")"
    fi
    exit 1
}

# Xvfb picks a free display number itself and writes it to the given descriptor when ready.
# -noreset: an X server resets once its last client has gone, and a reset closes a client that
# connected meanwhile, so that an editor started just after another had ended would find no
# display.
Xvfb -displayfd 3 -screen 0 "${screen:-1024x768x24}" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
tries=0
while [ ! -s "$work/display" ]; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(cat "$work/xvfb.log")"
    sleep 0.1
done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

# Prints the ids of the shown windows named $1. A window that closes while xdotool looks at it
# ends xdotool with an X error (BadWindow), which says nothing of the others: it looks again.
visible_windows() {
    looks=0
    while [ $looks -lt 20 ]; do
        seen_ids=$(timeout 5 xdotool search --onlyvisible --name "$1" 2>"$work/xdotool.err")
        grep -q 'X Error' "$work/xdotool.err" || break
        looks=$((looks + 1))
        sleep 0.05
    done
    [ -n "$seen_ids" ] && printf '%s\n' "$seen_ids"
    return 0
}

# Waits until a window named $1 is shown and prints its id: it looks every tenth of a second,
# for $2 seconds of such looks (10 unless told).
shown() {
    waits=0
    while [ $waits -lt $((${2:-10} * 10)) ]; do
        shown_id=$(visible_windows "$1" | head -n 1)
        [ -n "$shown_id" ] && { echo "$shown_id"; return 0; }
        waits=$((waits + 1))
        sleep 0.1
    done
    return 1
}

# Waits until no window named $1 is shown.
gone() {
    tries=0
    while [ -n "$(visible_windows "$1")" ]; do
        tries=$((tries + 1))
        [ $tries -gt 50 ] && return 1
        sleep 0.1
    done
}

# Waits until a dialog that belongs to window $1 is shown and prints its id.
dialogOf() {
    tries=0
    while [ $tries -lt 100 ]; do
        for window in $(visible_windows '.*'); do
            owner=$(xprop -id "$window" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p')
            if [ -n "$owner" ] && [ "$((owner))" = "$(($1))" ]; then
                echo "$window"
                return 0
            fi
        done
        tries=$((tries + 1))
        sleep 0.1
    done
    return 1
}

# Waits until window $1 is no longer shown.
closed() {
    tries=0
    while visible_windows '.*' | grep -qx "$1"; do
        tries=$((tries + 1))
        [ $tries -gt 50 ] && return 1
        sleep 0.1
    done
}

# Opens a file dialog of window $1 by a click at $2 $3 in it, types the path $4 and Return, and
# waits until that dialog has closed: a box found afterwards is then what the program shows
# next, never the dialog or its completion pop-up on their way out.
fileDialog() {
    timeout 5 xdotool mousemove --window "$1" "$2" "$3" click 1 || fail "could not click"
    dialog=$(dialogOf "$1") || fail "no file dialog appeared"
    sleep 1
    timeout 10 xdotool type "$4" || fail "could not type"
    timeout 5 xdotool key Return || fail "could not press Return"
    closed "$dialog" || fail "the file dialog did not close"
}
