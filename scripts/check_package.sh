#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh wrote: its files are exactly those of
# packaging/package-files.txt, and the dmgtool it holds runs from an unpacked copy: --version
# names the project's version and cells prints the demo file as the build's own dmgtool does.
set -euo pipefail
cd "$(dirname "$0")/.."

package=$(ls build/package/dmgedit_*.deb)
echo "== package: $package"
dpkg-deb --info "$package" | grep -E "^ (Package|Version|Architecture|Depends):"

listed=$(mktemp)
root=$(mktemp -d)
trap 'rm -rf "$listed" "$root"' EXIT
# Files and links only: the path after the mode, owner, size, date and time, without its
# leading "." and a link's target; names may hold blanks.
dpkg-deb -c "$package" | grep -v '^d' | sed -E 's/^([^ ]+ +){5}\.//; s/ -> .*//' |
    LC_ALL=C sort >"$listed"
if ! diff -u packaging/package-files.txt "$listed"; then
    echo "== package: the files differ from packaging/package-files.txt (- expected, + packaged)"
    exit 1
fi

dpkg-deb -x "$package" "$root"
version=$(sed -n 's/^project(dmgedit VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$("$root/usr/bin/dmgtool" --version)" = "dmgtool $version" ] ||
    { echo "== package: dmgtool --version does not say $version"; exit 1; }
demo=$root/usr/share/doc/dmgedit/examples/00damage.dat
if ! diff <("$root/usr/bin/dmgtool" cells "$demo") \
          <(build/release/bin/dmgtool cells build/release/bin/demo/00damage.dat); then
    echo "== package: dmgtool cells on the packaged demo file differs from the build's"
    exit 1
fi
echo "== package: $(wc -l <"$listed") files as expected; dmgtool $version runs from the package"
