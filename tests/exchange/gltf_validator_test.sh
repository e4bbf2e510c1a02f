#!/usr/bin/env bash
# The Khronos glTF validator, from npm, over dmgtool's exports of the demo file and of a random
# file with extreme values, in both forms: no error and no warning. Exits 77 (skipped) where npm
# or Node.js is missing. Usage: gltf_validator_test.sh DMGTOOL WRITE_DAMAGE_FILE DEMO NPM_DIR
set -euo pipefail

dmgtool=$1
write_damage_file=$2
demo=$3
npm_dir=$4
here=$(cd "$(dirname "$0")" && pwd)
version=2.0.0-dev.3.10

if ! command -v npm >/dev/null || ! command -v node >/dev/null; then
    echo "SKIPPED: the glTF validator comes from npm, and npm or node is not installed"
    exit 77
fi
if [ ! -f "$npm_dir/node_modules/gltf-validator/package.json" ]; then
    mkdir -p "$npm_dir"
    npm install --prefix "$npm_dir" --no-audit --no-fund --no-save --loglevel=error \
        "gltf-validator@$version"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$write_damage_file" random 2110 "$work/random.dat"
for source in "$demo" "$work/random.dat"; do
    name=$(basename "$source" .dat)
    for suffix in glb gltf; do
        "$dmgtool" export "$source" -o "$work/$name.$suffix"
    done
done
node "$here/validate_gltf.js" "$npm_dir/node_modules" "$work"/*.glb "$work"/*.gltf
