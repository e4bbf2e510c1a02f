#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite in the normal and the
# sanitizer configuration, then runs each fuzz target for a bounded time (FUZZ_SECONDS, 60 by
# default). Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)
for preset in default asan; do
    echo "== ${preset}: configure and build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "== ${preset}: test"
    ctest --preset "$preset" -j "$jobs"
done

scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
