#!/bin/sh
# Runs one test with a home of its own, made for it and removed after it: nothing a test or the
# toolkit writes (Qt keeps the file dialogs' history in $XDG_CONFIG_HOME/QtProject.conf) lands in
# the user's home or reaches another test. The test's exit status is passed on.
# Usage: own_home.sh COMMAND [ARGUMENT]...
home=$(mktemp -d "${TMPDIR:-/tmp}/dmg-test-home.XXXXXX") || exit 1
mkdir -m 700 "$home/.config" "$home/.cache" "$home/runtime" || { rm -rf "$home"; exit 1; }
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
    XDG_DATA_HOME=$home/.local/share XDG_STATE_HOME=$home/.local/state \
    XDG_RUNTIME_DIR=$home/runtime "$@"
status=$?
rm -rf "$home"
exit $status
