#!/usr/bin/env bash
# One registry write on a Wine-sized hive (load it, change one value, save it
# durably, holding the hive's lock) beside cp of the same file; median of
# several runs of each, as whole processes; then what the lock alone adds to
# each write. Usage: bench/registry.sh [HIVE]  (default: a generated hive of
# 30,000 keys, about 3 MB).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--help" ]; then sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0; fi
build="${NOX_BUILD_DIR:-build/bench}"
bench="$build/bench/registry_bench"
runs="${NOX_BENCH_RUNS:-11}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source_hive="${1:-}"
if [ -z "$source_hive" ]; then
  source_hive="$work/source.reg"
  "$bench" --generate "$source_hive"
fi
cp "$source_hive" "$work/system.reg"

micros() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

ours=$(for _ in $(seq "$runs"); do micros "$bench" "$work/system.reg"; done | median)
theirs=$(for _ in $(seq "$runs"); do micros cp "$source_hive" "$work/copy.reg"; done | median)
"$bench" "$work/system.reg"
echo "registry write (load, change one value, save): ${ours} us"
echo "cp of the same file:                           ${theirs} us"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ratio: %.1fx (target: at most 10x)\n", a / b }'
lock=$("$bench" --lock "$work/system.reg")
echo "of which the writer's lock (take, clean up, let go): ${lock} us"
