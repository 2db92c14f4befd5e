#!/usr/bin/env bash
# The walk that backs up the vaccination files over a disk of 20,000
# directories, beside find -iname VACCINE.ATV over the same disk. Prints
# the median of several runs of each and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${NOX_BUILD_DIR:-build/bench}"
runs="${NOX_BENCH_RUNS:-7}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

"$build/bench/walk_bench" prepare "$work/machine"
ours=()
ref=()
for _ in $(seq "$runs"); do
  ours+=("$("$build/bench/walk_bench" run "$work/machine")")
  start=$(date +%s%N)
  find "$work/machine/drive_c" -iname VACCINE.ATV >/dev/null
  ref+=("$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN {printf "%.4f", ns / 1e9}')")
done
a=$(median "${ours[@]}")
b=$(median "${ref[@]}")
awk -v a="$a" -v b="$b" 'BEGIN {
  printf "walk of 20,000 directories: ours %.3f s   find -iname %.3f s   ratio %.2f (target at most 2)\n", a, b, a / b }'
