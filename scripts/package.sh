#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and writes the Debian package
# build/package/dmgedit_<version>_<arch>.deb, its dependencies computed from the programs'
# libraries. Install it with: apt install ./build/package/dmgedit_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
rm -rf build/package
cpack --config build/release/CPackConfig.cmake -B "$PWD/build/package" >build/release/cpack.log ||
    { cat build/release/cpack.log; exit 1; }
rm -rf build/package/_CPack_Packages
ls build/package/dmgedit_*.deb
