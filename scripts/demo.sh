#!/usr/bin/env bash
# The main job: builds the setup program and its tools (Release), makes the
# demo machine when there is none yet, and shows what it holds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release

machine="${XDG_DATA_HOME:-$HOME/.local/share}/noxwall/demo-machine"
if [ ! -e "$machine/dosdevices/c:" ]; then
  echo "Creating the demo machine in $machine"
  mkdir -p "$(dirname "$machine")"
  rm -rf "$machine"
  build/release/bin/noxwall-machine create "$machine" --demo
fi
build/release/bin/noxwall-machine show "$machine"
