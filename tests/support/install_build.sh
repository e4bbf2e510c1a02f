# Shared by the tests of an installed build (sourced, POSIX sh). installBuild CMAKE BUILD ROOT
# installs the build under ROOT as a package build does (DESTDIR), so that what the build puts
# outside its prefix (the caption files in /etc for the prefix /usr) lands under ROOT too, never
# in the machine's own folders. It then sets prefix to the installed prefix under ROOT and
# system_captions to the folder of the installed caption files. Returns 1, with the install's
# output on standard error, where the install fails.
installBuild() {
    install_prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$2/CMakeCache.txt")
    [ -n "$install_prefix" ] || { echo "no install prefix in $2/CMakeCache.txt" >&2; return 1; }
    DESTDIR=$3 "$1" --install "$2" >"$3.log" 2>&1 || { cat "$3.log" >&2; return 1; }
    prefix=$3$install_prefix
    rows=$(find "$3" -path '*/etc/dmgedit/DM Row Headers.txt' | head -n 1)
    [ -n "$rows" ] || { echo "no caption files installed under $3" >&2; return 1; }
    system_captions=$(dirname "$rows")
}
