#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test, then cross-builds the Windows build and runs its tests
# under Wine, then builds the fuzz targets with clang and runs each one
# briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNOX_SANITIZE=ON >/dev/null
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j2 --timeout 300

NOX_TOOLS_DIR="$PWD/build/test/bin" bash scripts/test-windows.sh

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNOX_FUZZ=ON -DNOX_GUI=OFF >/dev/null
cmake --build build/fuzz
seconds="${NOX_FUZZ_SECONDS:-10}"
for fuzzer in build/fuzz/fuzz/*_fuzz; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  echo "fuzzing $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -print_final_stats=0 "$corpus" "${seeds[@]}" 2>&1 | tail -n 2
done
echo "all tests and fuzz runs passed"
