#!/usr/bin/env bash
# Walks 20,420 directories through the file services (search per level,
# change of directory into each) and with find, best of five runs each.
# Target: within 2x of find.
set -euo pipefail
build="${NOX_BUILD_DIR:-build/bench}"
work=$(mktemp -d /tmp/nox-bench-walk-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/dosdevices" "$work/drive_c"
ln -s ../drive_c "$work/dosdevices/c:"
touch -d '1 hour ago' "$work/machine.ini"
(cd "$work/drive_c" && mkdir -p d{01..20}/e{01..20}/f{01..50} && for d in d*/e*; do : > "$d/FILE.TXT"; done)
# Wall and processor seconds of the fastest of five runs of a command,
# process start included. Processor time is steadier on a busy machine.
best_of_five() {
  local TIMEFORMAT='%R %U %S'
  for run in 1 2 3 4 5; do
    { time "$@" > /dev/null; } 2>&1 | awk '{ printf "%.4f %.4f\n", $1, $2 + $3 }'
  done | sort -n | head -1
}
dirs=$("$build/bench/dir_walk_bench" "$work" | cut -d' ' -f2)
ours=$(best_of_five "$build/bench/dir_walk_bench" "$work")
theirs=$(best_of_five find "$work/drive_c")
awk -v n="$dirs" -v a="$ours" -v b="$theirs" 'BEGIN {
  split(a, x, " "); split(b, y, " ")
  printf "walk of %d directories: ours %.3f s (cpu %.3f s), find %.3f s (cpu %.3f s), ratio %.2f (cpu %.2f), target <= 2\n",
    n, x[1], x[2], y[1], y[2], x[1] / y[1], x[2] / y[2] }'
