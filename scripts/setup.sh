#!/usr/bin/env bash
# Installs the Debian packages the project needs, once: quick when everything is present.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang-format
    qt6-base-dev libassimp-dev
    libgtest-dev libbenchmark-dev
    xvfb xauth xdotool x11-utils
    weston qt6-wayland
    desktop-file-utils appstream librsvg2-bin dpkg-dev file
    lintian devscripts
    fonts-dejavu-core
    clang-14 libclang-rt-14-dev
    nlohmann-json3-dev
    # The glTF round trip through real Blender (about 90 s to install); Debian's Blender needs
    # numpy for its glTF add-on.
    blender python3-numpy
    strace
    # File systems that keep no owner or mode, mounted through FUSE by a test of the save.
    fusefat dosfstools bindfs
)
# Node.js and npm come with the machine; the glTF validator's test installs its npm package
# into the build tree and is skipped where npm is missing.

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
