#!/bin/sh
# Fails naming every test of a build folder that CTest would not start through the own-home
# wrapper: a test added without it could write into the user's home.
# Usage: every_test_has_own_home.sh <ctest> <build folder> <own_home.sh>
set -u
listing=$(cd "$2" && "$1" -N -V) || { echo "FAIL: ctest cannot list the tests of $2"; exit 1; }
# Each test's command comes before its name: "N: Test command: /usr/bin/sh "WRAPPER" ...".
outside=$(printf '%s\n' "$listing" | awk -v wrapper="\"$3\"" '
    /^[0-9]+: Test command: / { split($0, words, " "); wrapped = words[5] == wrapper; next }
    /^ +Test +#[0-9]+: / {
        listed = 1
        if (!wrapped) { sub(/^ +Test +#[0-9]+: /, ""); print }
        wrapped = 0
    }
    END { if (!listed) print "(no test listed)" }')
if [ -n "$outside" ]; then
    echo "FAIL: tests not run in a home of their own:"
    printf '%s\n' "$outside"
    exit 1
fi
echo "PASS: every test runs in a home of its own"
