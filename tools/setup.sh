#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures and builds the build folder and lays out the program folder.
#   tools/setup.sh [cmake options...]
# KLO_BUILD_DIR picks the build folder (default build/). Options given here,
# such as -DKLO_SANITIZE=ON, configure the folder again with them.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${KLO_BUILD_DIR:-$root/build}"

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-webengine-dev libgl-dev
  libsqlite3-dev
  libsdl2-dev libsndfile1-dev
  libjpeg62-turbo-dev libexif-dev libjpeg-turbo-progs
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils
  desktop-file-utils appstream dpkg-dev
  fonts-wqy-microhei qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then
    sudo=()
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo=(sudo -n) # never waits for a password
  else
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them as root, then run this again:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

# A folder configured with another generator (say, Unix Makefiles) is
# configured again for Ninja. Only CMake's own files go: the program folder
# bin/ with a parent's library stays.
cache="$build_dir/CMakeCache.txt"
if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
  echo "$build_dir was configured with another generator; configuring it again for Ninja."
  rm -rf "$cache" "$build_dir/CMakeFiles"
fi
if [ ! -f "$build_dir/build.ninja" ] || (($#)); then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
fi
cmake --build "$build_dir"
