#!/usr/bin/env bash
# Walks 20,420 directories through the file services (search per level,
# change of directory into each) and with find, best of three runs each.
# Target: within 2x of find.
set -euo pipefail
build="${NOX_BUILD_DIR:-build/bench}"
work=$(mktemp -d /tmp/nox-bench-walk-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/dosdevices" "$work/drive_c"
ln -s ../drive_c "$work/dosdevices/c:"
touch -d '1 hour ago' "$work/machine.ini"
(cd "$work/drive_c" && mkdir -p d{01..20}/e{01..20}/f{01..50} && for d in d*/e*; do : > "$d/FILE.TXT"; done)
# Seconds of the fastest of five runs of a command, process start included.
best_of_five() {
  for run in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    echo $((end - start))
  done | sort -n | head -1 | awk '{ printf "%.4f", $1 / 1e9 }'
}
dirs=$("$build/bench/dir_walk_bench" "$work" | cut -d' ' -f2)
ours=$(best_of_five "$build/bench/dir_walk_bench" "$work")
theirs=$(best_of_five find "$work/drive_c")
awk -v n="$dirs" -v a="$ours" -v b="$theirs" 'BEGIN {
  printf "walk of %d directories: ours %.3f s, find %.3f s, ratio %.2f (target <= 2)\n", n, a, b, a / b }'
