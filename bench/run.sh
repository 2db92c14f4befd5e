#!/usr/bin/env bash
# Builds the project optimised and runs every benchmark (bench/*.sh), each of
# which prints its figures beside those of the reference tool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench
export NOX_BUILD_DIR="$PWD/build/bench"
for bench in bench/*.sh; do
  [ "$(basename "$bench")" = run.sh ] && continue
  echo "== $(basename "$bench" .sh)"
  bash "$bench"
done
