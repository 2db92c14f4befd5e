#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# when they are missing. With --tests also Wine (64- and 32-bit) and Xvfb,
# on which the tests of real Wine prefixes run; with --windows also those of
# the Windows build: the mingw-w64 cross compiler, and Wine and Xvfb for its
# tests.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev qt6-base-dev
          libgl-dev liblnk-utils python3)
wine=(wine wine64 wine32:i386 xvfb xauth)
case "${1:-}" in
  --tests) packages+=("${wine[@]}") ;;
  --windows) packages+=(mingw-w64 googletest "${wine[@]}") ;;
esac
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  # wine32 comes from the i386 architecture.
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi
