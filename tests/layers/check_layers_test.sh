#!/usr/bin/env bash
# The layer check passes on a tree whose includes and links only go down, and fails, naming the
# file, on the same tree once a data/ file includes a numbers/ header, and once data/ links
# numbers/'s target.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree/data" "$tree/numbers" "$tree/tests"
printf 'foreach(module data numbers tests)\n    add_subdirectory(${module})\nendforeach()\n' \
    >"$tree/CMakeLists.txt"
printf '#include <vector>\n#include "data/Image.h"\n#include "Local.h"\n' >"$tree/data/Image.cpp"
printf '#include "data/Image.h"\n' >"$tree/numbers/Number.cpp"
printf '#include "numbers/Number.h"\n#include "data/Image.h"\n' >"$tree/tests/Test.cpp"
printf 'add_library(dmg_data STATIC Image.cpp)\n' >"$tree/data/CMakeLists.txt"
printf 'add_library(dmg_numbers STATIC Number.cpp)\ntarget_link_libraries(dmg_numbers PUBLIC\n    dmg_data)\n' \
    >"$tree/numbers/CMakeLists.txt"

"$check" "$tree" >/dev/null || { echo "FAIL: a tree whose includes go down was refused"; exit 1; }

printf '#include "numbers/Number.h"\n' >"$tree/data/Upward.h"
if output=$("$check" "$tree"); then
    echo "FAIL: data/ including numbers/ passed"
    exit 1
fi
case "$output" in
    *"data/Upward.h:1: data includes numbers"*) echo "check_layers.sh: upward include found: $output" ;;
    *) echo "FAIL: the report does not name data/Upward.h: $output"; exit 1 ;;
esac

rm "$tree/data/Upward.h"
"$check" "$tree" >/dev/null || { echo "FAIL: the tree without its upward include was refused"; exit 1; }
# A link call over several lines, the upward target on its second.
printf 'target_link_libraries(dmg_data PUBLIC\n    Threads::Threads dmg_numbers)\n' >>"$tree/data/CMakeLists.txt"
if output=$("$check" "$tree"); then
    echo "FAIL: data/ linking numbers/'s target passed"
    exit 1
fi
case "$output" in
    *"data/CMakeLists.txt:2: data links dmg_numbers, which numbers defines after it"*)
        echo "check_layers.sh: upward link found: $output" ;;
    *) echo "FAIL: the report does not name data/CMakeLists.txt: $output"; exit 1 ;;
esac
