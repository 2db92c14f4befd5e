#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# when they are missing. With --windows also those of the Windows build:
# the mingw-w64 cross compiler, and Wine (32-bit) and Xvfb for its tests.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev qt6-base-dev
          libgl-dev liblnk-utils python3)
windows=false
[ "${1:-}" = "--windows" ] && windows=true
if $windows; then
  packages+=(mingw-w64 googletest wine wine32:i386 xvfb)
fi
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  # wine32 comes from the i386 architecture.
  if $windows && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi
