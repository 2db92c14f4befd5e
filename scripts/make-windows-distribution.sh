#!/usr/bin/env bash
# Lays out the Windows demo distribution in BUILD/distribution: the demo
# distribution of the Linux build (its configuration files allow Windows 95
# and Windows NT) with each stand-in program replaced by the Windows
# executable that plays it, and the suite's library AV.DLL beside SETUP.EXE.
# The same files laid out as the three diskettes of the Linux build's demo
# go to BUILD/diskettes/DISK1, DISK2 and DISK3 (AV.DLL on DISK1).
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

# Each diskette file with the distribution's bytes; DISK.ID stays as made.
"$machine_tool" diskettes "$scratch/machine" "$scratch/machine/diskettes" >/dev/null
rm -rf "$build/diskettes"
mkdir -p "$build/diskettes"
for disk in "$scratch/machine/diskettes"/DISK*; do
  out_disk="$build/diskettes/$(basename "$disk")"
  cp -a "$disk" "$out_disk"
  for file in "$out_disk"/*; do
    name=$(basename "$file")
    if [ "$name" != DISK.ID ] && [ -f "$out/$name" ]; then cp "$out/$name" "$file"; fi
  done
done
cp "$out/AV.DLL" "$build/diskettes/DISK1/AV.DLL"
