#!/usr/bin/env bash
# Lays out the Windows demo distribution in BUILD/distribution: the demo
# distribution of the Linux build (its configuration files allow Windows 95
# and Windows NT) with each stand-in program replaced by the Windows
# executable that plays it, and the suite's library AV.DLL beside SETUP.EXE.
#
#   make-windows-distribution.sh BUILD NOXWALL-MACHINE
set -euo pipefail
build=${1:?usage: make-windows-distribution.sh BUILD NOXWALL-MACHINE}
machine_tool=${2:?usage: make-windows-distribution.sh BUILD NOXWALL-MACHINE}
out="$build/distribution"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$machine_tool" create "$scratch/machine" --demo
rm -rf "$out"
mkdir -p "$out"
for file in "$scratch/machine/drive_d"/*; do
  name=$(basename "$file")
  if head -c 2 "$file" | grep -q '^#!'; then
    mode=$(sed -n 's/.*noxwall-standin" \([A-Z0-9]*\) .*/\1/p' "$file")
    if [ -n "$mode" ]; then
      cp "$build/bin/$mode.EXE" "$out/$name"
    elif grep -q noxwall-setup "$file" && [ -f "$build/bin/SETUP.EXE" ]; then
      cp "$build/bin/SETUP.EXE" "$out/$name"
    fi
  else
    cp "$file" "$out/$name"
  fi
done
cp "$build/bin/AV.DLL" "$out/AV.DLL"
