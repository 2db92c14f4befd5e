# Sourced by the benchmarks that time one of our programs beside a reference
# command: both run NOX_BENCH_RUNS times (default 7) on the same machine
# directory, and the medians on the clock and of processor time are printed
# with their ratios. The caller defines `reference`, which may use $work.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${NOX_BUILD_DIR:-build/bench}"
runs="${NOX_BENCH_RUNS:-7}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
TIMEFORMAT='%3R %3U %3S'

# run_paired BENCH WHAT REFERENCE_NAME TARGET
run_paired() {
  local bench=$1 what=$2 refName=$3 target=$4
  "$build/bench/$bench" prepare "$work/machine"
  local ours_wall=() ours_cpu=() ref_wall=() ref_cpu=() wall cpu user sys
  for _ in $(seq "$runs"); do
    read -r wall cpu < <("$build/bench/$bench" run "$work/machine")
    ours_wall+=("$wall") ours_cpu+=("$cpu")
    read -r wall user sys < <({ time reference; } 2>&1)
    ref_wall+=("$wall") ref_cpu+=("$(awk -v u="$user" -v s="$sys" 'BEGIN {print u + s}')")
  done
  awk -v a="$(median "${ours_wall[@]}")" -v b="$(median "${ref_wall[@]}")" \
      -v c="$(median "${ours_cpu[@]}")" -v d="$(median "${ref_cpu[@]}")" -v n="$runs" \
      -v what="$what" -v ref="$refName" -v target="$target" 'BEGIN {
    printf "%s, median of %d: ours %.3f s (processor %.3f s)   %s %.3f s (processor %.3f s)\n", what, n, a, c, ref, b, d
    printf "ratio %.2f on the clock, %.2f of processor time (target at most %s)\n", a / b, (d > 0 ? c / d : 0), target }'
}
