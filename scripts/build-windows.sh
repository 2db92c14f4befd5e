#!/usr/bin/env bash
# Cross-builds the Windows build (32-bit, mingw-w64) into build/windows and
# leaves the Windows demo distribution in build/windows/distribution.
# Installs the Debian packages it needs when they are missing: mingw-w64 for
# the build; wine, wine32 (with the i386 architecture) and xvfb to run its
# tests (scripts/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --windows

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-i686.cmake" "${launcher[@]}" >/dev/null
cmake --build build/windows

# The demo distribution and its configuration files come from the Linux
# build's noxwall-machine: NOX_TOOLS_DIR names a directory that has it (the
# test command passes its own build), else build/tools is made for it.
tools_dir="${NOX_TOOLS_DIR:-}"
if [ -z "$tools_dir" ] || [ ! -x "$tools_dir/noxwall-machine" ]; then
  cmake -S . -B build/tools -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOX_GUI=OFF "${launcher[@]}" >/dev/null
  cmake --build build/tools --target noxwall-machine
  tools_dir=build/tools/bin
fi

bash scripts/make-windows-distribution.sh build/windows "$tools_dir/noxwall-machine"
echo "Windows distribution: build/windows/distribution"
