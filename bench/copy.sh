#!/usr/bin/env bash
# The copy of a distribution of 200 files, 64 MiB in all, into the
# installation directory, beside cp -r of the same files on the same disk.
# Prints the median of several runs of each and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${NOX_BUILD_DIR:-build/bench}"
runs="${NOX_BENCH_RUNS:-7}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

"$build/bench/copy_bench" prepare "$work/machine"
ours=()
ref=()
for _ in $(seq "$runs"); do
  ours+=("$("$build/bench/copy_bench" run "$work/machine")")
  rm -rf "$work/copy"
  start=$(date +%s%N)
  cp -r "$work/machine/drive_c/DIST" "$work/copy"
  ref+=("$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN {printf "%.4f", ns / 1e9}')")
done
a=$(median "${ours[@]}")
b=$(median "${ref[@]}")
awk -v a="$a" -v b="$b" 'BEGIN {
  printf "copy of 64 MiB in 200 files: ours %.3f s   cp -r %.3f s   ratio %.2f (target at most 1.5)\n", a, b, a / b }'
