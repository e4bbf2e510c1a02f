# Shared by the real-window tests (sourced, POSIX sh): skips without the tools, starts Xvfb on a
# free display and cleans up on exit. Before sourcing, set skip (the skip status) and, for a
# screen other than 1024x768x24, screen; after it,
# work is a fresh temporary folder, DISPLAY is set, fail prints and exits 1, shown and gone wait
# for a window, and an editor started in the background whose pid goes into editor_pid is ended
# on exit.

command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb not installed: skipped"; exit $skip; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool not installed: skipped"; exit $skip; }
command -v timeout >/dev/null 2>&1 || { echo "timeout not installed: skipped"; exit $skip; }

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
    exit 1
}

# Xvfb picks a free display number itself and writes it to the given descriptor when ready.
Xvfb -displayfd 3 -screen 0 "${screen:-1024x768x24}" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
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

# Waits until a window named $1 is shown and prints its id.
shown() {
    timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -n 1
}

# Waits until no window named $1 is shown.
gone() {
    tries=0
    while timeout 5 xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ $tries -gt 50 ] && return 1
        sleep 0.1
    done
}
