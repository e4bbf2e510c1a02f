#!/bin/sh
# Run through own_home.sh as every test is: the home and the configuration folder are a fresh
# folder of this test alone, never the user's, and the wrapper removes it afterwards.
set -u
fail() {
    echo "FAIL: $*"
    exit 1
}
user_home=$(getent passwd "$(id -u)" | cut -d: -f6)
[ -n "${HOME:-}" ] && [ -d "$HOME" ] || fail "HOME is not a folder: '${HOME:-}'"
[ "$(cd "$HOME" && pwd -P)" != "$(cd "$user_home" 2>/dev/null && pwd -P)" ] ||
    fail "HOME is the user's own home $user_home"
[ "${XDG_CONFIG_HOME:-}" = "$HOME/.config" ] && [ -d "$XDG_CONFIG_HOME" ] ||
    fail "XDG_CONFIG_HOME is not a folder in HOME: '${XDG_CONFIG_HOME:-}'"
[ -z "$(ls -A "$XDG_CONFIG_HOME")" ] || fail "XDG_CONFIG_HOME is not empty: $(ls -A "$XDG_CONFIG_HOME")"
[ "$(stat -c %a "${XDG_RUNTIME_DIR:-/}")" = 700 ] || fail "XDG_RUNTIME_DIR is not private"
echo "PASS: HOME $HOME, XDG_CONFIG_HOME $XDG_CONFIG_HOME"
