#!/usr/bin/env bash
# Installs what is missing, builds the Debian configuration (build/debian: g++ with the
# distribution's flags from dpkg-buildflags, no tests) and writes the Debian package
# build/package/dmgedit_<version>_<arch>.deb, its dependencies computed from the programs'
# libraries. Install it with: apt install ./build/package/dmgedit_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset debian >/dev/null
cmake --build --preset debian -j "$(nproc)"
rm -rf build/package
cpack --config build/debian/CPackConfig.cmake -B "$PWD/build/package" >build/debian/cpack.log ||
    { cat build/debian/cpack.log; exit 1; }
rm -rf build/package/_CPack_Packages
ls build/package/dmgedit_*.deb
