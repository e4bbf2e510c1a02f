#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it beside its caption files.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

bin=build/default/bin
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "dmgedit: no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session."
    exit 1
fi
cd "$bin"
exec ./dmgedit
