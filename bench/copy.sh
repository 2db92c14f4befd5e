#!/usr/bin/env bash
# The copy of a distribution of 200 files, 64 MiB in all, into the
# installation directory, beside cp -r of the same files on the same disk.
# Prints the medians of several runs of each, on the clock and of processor
# time, and their ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${NOX_BUILD_DIR:-build/bench}"
runs="${NOX_BENCH_RUNS:-7}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
TIMEFORMAT='%3R %3U %3S'

"$build/bench/copy_bench" prepare "$work/machine"
ours_wall=() ours_cpu=() ref_wall=() ref_cpu=()
for _ in $(seq "$runs"); do
  read -r wall cpu < <("$build/bench/copy_bench" run "$work/machine")
  ours_wall+=("$wall") ours_cpu+=("$cpu")
  rm -rf "$work/copy"
  read -r wall user sys < <({ time cp -r "$work/machine/drive_c/DIST" "$work/copy"; } 2>&1)
  ref_wall+=("$wall") ref_cpu+=("$(awk -v u="$user" -v s="$sys" 'BEGIN {print u + s}')")
done
awk -v a="$(median "${ours_wall[@]}")" -v b="$(median "${ref_wall[@]}")" \
    -v c="$(median "${ours_cpu[@]}")" -v d="$(median "${ref_cpu[@]}")" -v n="$runs" 'BEGIN {
  printf "copy of 64 MiB in 200 files, median of %d: ours %.3f s (processor %.3f s)   cp -r %.3f s (processor %.3f s)\n", n, a, c, b, d
  printf "ratio %.2f on the clock, %.2f of processor time (target at most 1.5)\n", a / b, (d > 0 ? c / d : 0) }'
