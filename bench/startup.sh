#!/usr/bin/env bash
# Start-up of the setup program until its agreement window waits, against a
# minimal Qt Widgets program that shows one window.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${NOX_BUILD_DIR:-build/bench}"
"$build/bench/startup_bench" "$build" "${NOX_BENCH_RUNS:-15}"
