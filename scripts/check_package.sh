#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh wrote: its files are exactly those of
# packaging/package-files.txt; lintian, at every level, finds no tag that the package does not
# override with a reason; hardening-check passes the three programs; and the dmgtool it holds runs
# from an unpacked copy: --version names the project's version, cells prints the demo file as
# the build's own dmgtool does and render draws it over a mesh through the packaged mesh reader.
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

echo "== package: lintian -I -E --pedantic"
if ! lintian -I -E --pedantic --fail-on error,warning,info,pedantic,experimental "$package"; then
    echo "== package: lintian reports tags that packaging/lintian-overrides does not override"
    exit 1
fi

dpkg-deb -x "$package" "$root"

# Fortify takes effect where a compile has -D_FORTIFY_SOURCE=2 and optimisation: every compile
# command of the package's build must have both; hardening-check then finds checked calls in
# every program.
echo "== package: the distribution's flags in every compile"
commands=build/debian/compile_commands.json
compiles=$(grep -c '"command":' "$commands")
fortified=$(grep '"command":' "$commands" | grep -e '-D_FORTIFY_SOURCE=2' |
    grep -cE -e ' -O[1-3s]( |")')
if [ "$compiles" -eq 0 ] || [ "$fortified" -ne "$compiles" ]; then
    echo "== package: $fortified of $compiles compiles have -D_FORTIFY_SOURCE=2 and -O"
    exit 1
fi
# PIE, stack protector, fortified functions, read-only relocations and immediate binding. Debian
# 12's dpkg-buildflags asks for no control-flow protection (-fcf-protection), so that check waits
# for a release whose flags ask for it.
echo "== package: hardening-check"
hardening-check --nocfprotection "$root/usr/lib/dmgedit/dmgedit" \
    "$root/usr/lib/dmgedit/dmgedit-mesh-reader" "$root/usr/bin/dmgtool"
version=$(sed -n 's/^project(dmgedit VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$("$root/usr/bin/dmgtool" --version)" = "dmgtool $version" ] ||
    { echo "== package: dmgtool --version does not say $version"; exit 1; }
demo=$root/usr/share/doc/dmgedit/examples/00damage.dat
if ! diff <("$root/usr/bin/dmgtool" cells "$demo") \
          <(build/debian/bin/dmgtool cells build/debian/bin/demo/00damage.dat); then
    echo "== package: dmgtool cells on the packaged demo file differs from the build's"
    exit 1
fi
# The packaged dmgtool finds the packaged mesh reader in the editor's folder.
printf 'v -3 0 3\nv 3 0 3\nv 0 0 -6\nf 1 2 3\n' >"$root/wing.obj"
if ! "$root/usr/bin/dmgtool" render "$demo" --underlay "$root/wing.obj" -o "$root/over.png"; then
    echo "== package: dmgtool render --underlay fails with the packaged mesh reader"
    exit 1
fi
echo "== package: $(wc -l <"$listed") files as expected; dmgtool $version runs from the package"
