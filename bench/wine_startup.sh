#!/usr/bin/env bash
# The start-up of the Windows build under Wine: from the start of SETUP.EXE
# until its agreement window is on the screen and waits for the user (a
# script without commands ends the run there), beside a bare Win32 program
# that puts one window on the screen (goal: within 2x).
#
#   bench/wine_startup.sh [RUNS]      (each figure is the median of RUNS runs; 7)
#
# Needs the Windows build (bash scripts/build-windows.sh). Starts its own Wine
# session (Xvfb and a prefix) and always stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
windows=build/windows
for needed in "$windows/distribution/SETUP.EXE" "$windows/bench/BARE.EXE"; do
  if [ ! -e "$needed" ]; then
    echo "wine_startup.sh: $needed is missing (bash scripts/build-windows.sh)" >&2
    exit 0
  fi
done
if ! command -v wine >/dev/null || ! command -v Xvfb >/dev/null; then
  echo "wine_startup.sh: needs wine and Xvfb (bash scripts/install-deps.sh --windows)" >&2
  exit 0
fi

scratch=$(mktemp -d)
session="$scratch/session"
stop() {
  bash tests/windows/wine-session.sh stop "$session" >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap stop EXIT
trap 'exit 130' INT TERM

source bench/lib/figures.sh

bash tests/windows/wine-session.sh start "$session" >/dev/null
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=":$(tr -d '\n' <"$session/display")"
export WINEPREFIX="$session/template"
ln -sfn "$PWD/$windows/distribution" "$WINEPREFIX/dosdevices/d:"
wineserver -p5 >/dev/null 2>&1 </dev/null
wine reg add 'HKCU\Software\Wine' /v Version /d win95 /f >/dev/null
: >"$scratch/empty.script"

timed() {
  local start end
  start=$(now)
  "$@" >/dev/null 2>&1 || true
  end=$(now)
  minus "$end" "$start"
}
# One run of each first, so that neither pays for a cold cache.
timed wine 'D:\SETUP.EXE' --script "$(windows_path "$scratch/empty.script")" >/dev/null
timed wine "$(windows_path "$PWD/$windows/bench/BARE.EXE")" >/dev/null
setup_time=$(for _ in $(seq "$runs"); do
  timed wine 'D:\SETUP.EXE' --script "$(windows_path "$scratch/empty.script")"
done | median)
bare_time=$(for _ in $(seq "$runs"); do timed wine "$(windows_path "$PWD/$windows/bench/BARE.EXE")"; done | median)

printf 'start-up under Wine until the first window waits, median of %d runs\n' "$runs"
printf '  %-44s %7.3f s\n' "SETUP.EXE, to the agreement window" "$setup_time"
printf '  %-44s %7.3f s\n' "reference: a bare Win32 window" "$bare_time"
printf '  %-44s %7.2fx (goal: 2x)\n' "ratio" "$(ratio "$setup_time" "$bare_time")"
