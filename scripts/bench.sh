#!/usr/bin/env bash
# Builds the default configuration and runs every benchmark; each prints its ratio against a
# baseline measured in the same run (absolute times are noise on a shared machine):
#   "editor start-up / bare window"  the whole editor process to its first window under Xvfb,
#                                    against a bare Qt window program, alternating runs
#   "drag step / fill alone"         one drag step of the viewer against one fill of its picture
#   "drag step with underlay / fill alone"
#                                    the same drag step over a 100 k-triangle mesh's silhouette
#   "underlay load and first picture / library import alone"
#                                    a 1 M-triangle OBJ through the mesh reader and drawn, against
#                                    Assimp's own import of it in one process
#   "dmgtool scale / cp over N files"
#   "caption line skipped / read alone"  the caption reader over a huge one-line file against
#                                    plain reads of it
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null
build=$PWD/build/default
bin=$build/test-bin   # the benchmarks
app=$build/bin        # the editor beside its caption files

"$bin/bench_hitbox" 2>/dev/null | grep -E "drag step (with underlay )?/ fill alone"
"$bin/bench_underlay_load" 2>/dev/null | grep "underlay load and first picture"
"$bin/bench_cli_scale" 2>/dev/null | grep "dmgtool scale / cp"
"$bin/bench_caption_skip" 2>/dev/null | grep "caption line skipped / read alone"
QT_QPA_PLATFORM=offscreen "$bin/bench_ui" 2>/dev/null | grep "/ bare window"

# A display of its own for the start-up, so that no window manager or other client interferes.
display=:$((90 + RANDOM % 100))
# -noreset: a reset after each run would close the next run's first connection now and then.
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    [ -S "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
done
runtime=$(mktemp -d)
# The editor starts in its own folder, beside its caption files.
(cd "$app" && DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$runtime \
    "$bin/first_window_timer" 15 "editor start-up / bare window" \
    -- ./dmgedit -- "$bin/bench_bare_window") 2>/dev/null
rm -rf "$runtime"
