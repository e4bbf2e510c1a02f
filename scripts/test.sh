#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite in the normal and the
# sanitizer configuration, builds the release configuration (clang, the distribution's flags)
# and runs its tests, validates the desktop entry and the metainfo, builds the Debian package
# (g++ with the distribution's flags) and checks it with lintian and hardening-check, then runs
# each fuzz target for a bounded time (FUZZ_SECONDS, 60 by default). Exits non-zero when anything
# fails. CI runs this whole run.
#
# scripts/test.sh --quick: the developers' inner loop, only the default configuration's build
# and its tests (the soak among them), in a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
case "${1:-}" in
    "") ;;
    --quick) quick=true ;;
    *)
        echo "usage: scripts/test.sh [--quick]" >&2
        exit 2
        ;;
esac

scripts/setup.sh

jobs=$(nproc)
soak=EditorSoak
presets=(default asan release)
if $quick; then
    presets=(default)
fi
for preset in "${presets[@]}"; do
    echo "== ${preset}: configure and build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "== ${preset}: test"
    ctest --preset "$preset" -j "$jobs" -E "$soak"
    # The soak runs once in each of the two test configurations, alone, so that its operation
    # count and memory figures are shown.
    if [ "$preset" = release ]; then
        continue
    fi
    echo "== ${preset}: soak"
    log="build/${preset}/soak.log"
    if ! ctest --preset "$preset" -R "$soak" -V >"$log" 2>&1; then
        tail -n 60 "$log"
        exit 1
    fi
    grep -E "soak: [0-9]+ operations|tests passed" "$log"
done

if $quick; then
    exit 0
fi

echo "== desktop entry and metainfo"
desktop-file-validate packaging/org.dmgedit.dmgedit.desktop
appstreamcli validate --no-net build/release/packaging/org.dmgedit.dmgedit.metainfo.xml

# The package is built as Debian builds packages: g++, the flags of dpkg-buildflags, and what is
# installed alone.
scripts/package.sh
scripts/check_package.sh

scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
