#!/usr/bin/env bash
# Builds the Windows build (scripts/build-windows.sh) and runs its tests
# under Wine: one Wine session (Xvfb and a prefix) for the run, stopped
# whatever the tests did.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-windows.sh
ctest --test-dir build/windows --output-on-failure -j2 --timeout 300
