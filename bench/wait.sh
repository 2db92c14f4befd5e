#!/usr/bin/env bash
# Processor time spent while the setup program waits for a started program:
# our wait beside a loop that polls the exit status without pause.
set -euo pipefail
build="${NOX_BUILD_DIR:-build/bench}"
"$build/bench/wait_bench" "${1:-5}"
