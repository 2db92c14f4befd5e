#!/usr/bin/env bash
# Copies a 64 MiB distribution through the file services in 4096-byte
# blocks and with cp -r, best of five runs each. Target: within 1.5x of cp.
set -euo pipefail
build="${NOX_BUILD_DIR:-build/bench}"
work=$(mktemp -d /tmp/nox-bench-copy-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/dosdevices" "$work/drive_a" "$work/drive_c"
ln -s ../drive_a "$work/dosdevices/a:"
ln -s ../drive_c "$work/dosdevices/c:"
touch -d '1 hour ago' "$work/machine.ini"
# 64 MiB over 200 files of mixed sizes in three directories.
for i in $(seq 1 200); do
  dir="$work/drive_a/DISK$((i % 3 + 1))"
  mkdir -p "$dir"
  size=$(( (i * 7919 % 600 + 36) * 1024 ))
  head -c "$size" /dev/urandom > "$dir/FILE$i.BIN"
done
total=$(du -sb "$work/drive_a" | cut -f1)
sync
# Wall and processor seconds of the fastest of five runs of a command,
# process start included. Processor time is steadier on a busy machine.
best_of_five() {
  local TIMEFORMAT='%R %U %S'
  for run in 1 2 3 4 5; do
    rm -rf "$work/drive_c/NOXWL"
    { time "$@" > /dev/null; } 2>&1 | awk '{ printf "%.4f %.4f\n", $1, $2 + $3 }'
  done | sort -n | head -1
}
ours=$(best_of_five "$build/bench/file_copy_bench" "$work")
theirs=$(best_of_five cp -r --preserve=timestamps "$work/drive_a" "$work/drive_c/NOXWL")
awk -v n="$total" -v a="$ours" -v b="$theirs" 'BEGIN {
  split(a, x, " "); split(b, y, " ")
  printf "file copy of %d bytes: ours %.3f s (cpu %.3f s), cp -r %.3f s (cpu %.3f s), ratio %.2f (cpu %.2f), target <= 1.5\n",
    n, x[1], x[2], y[1], y[2], x[1] / y[1], x[2] / y[2] }'
