#!/usr/bin/env bash
# The scripted Typical installation (share/demo.script) of the Windows build
# under Wine beside the same run of the Linux build, with a Wine start of an
# empty program so that Wine's own start-up can be taken off (goal: within
# 2x of Linux then). Then the processor time that SETUP.EXE's wait for a
# started program costs under Wine (goal: under 1 % of one CPU).
#
#   bench/wine.sh [RUNS]      (each figure is the median of RUNS runs; 5)
#
# Needs the Windows build (bash scripts/build-windows.sh) and the Linux build
# in NOX_BUILD_DIR (build/bench: bench/run.sh makes it). Starts its own Wine
# session (Xvfb and a prefix) and always stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
linux="${NOX_BUILD_DIR:-build/bench}"
windows=build/windows
script="$PWD/share/demo.script"
for needed in "$windows/distribution/SETUP.EXE" "$windows/bench/IDLE.EXE" "$windows/bench/WAIT.EXE" \
              "$linux/bin/noxwall-setup-headless" "$linux/bin/noxwall-machine"; do
  if [ ! -e "$needed" ]; then
    echo "wine.sh: $needed is missing (bash scripts/build-windows.sh; bash bench/run.sh)" >&2
    exit 0
  fi
done
if ! command -v wine >/dev/null || ! command -v Xvfb >/dev/null; then
  echo "wine.sh: needs wine and Xvfb (bash scripts/install-deps.sh --windows)" >&2
  exit 0
fi

scratch=$(mktemp -d)
session="$scratch/session"
stop() {
  "$linux/bin/noxwall-machine" progman "$scratch/machine" stop >/dev/null 2>&1 || true
  bash tests/windows/wine-session.sh stop "$session" >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap stop EXIT
trap 'exit 130' INT TERM

source bench/lib/figures.sh

# The Linux build: a fresh demo machine for each run, timed from the start
# of the program to its end.
linux_run() {
  rm -rf "$scratch/machine"
  "$linux/bin/noxwall-machine" create "$scratch/machine" --demo >/dev/null
  local start end
  start=$(now)
  "$linux/bin/noxwall-setup-headless" --machine "$scratch/machine" --script "$script" >/dev/null
  end=$(now)
  "$linux/bin/noxwall-machine" progman "$scratch/machine" stop >/dev/null
  minus "$end" "$start"
}

bash tests/windows/wine-session.sh start "$session" >/dev/null
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=":$(tr -d '\n' <"$session/display")"

# A Wine run in a fresh copy of the session's prefix, set up as the tests set
# it up (the distribution on a CD-ROM in D:, a blank diskette in A:), with
# its wineserver running before the clock starts.
wine_setup_run() {
  local prefix="$session/prefix-bench" start end
  rm -rf "$prefix" "$scratch/floppy"
  cp -a "$session/template/." "$prefix/"
  mkdir "$scratch/floppy"
  ln -sfn "$PWD/$windows/distribution" "$prefix/dosdevices/d:"
  ln -sfn "$scratch/floppy" "$prefix/dosdevices/a:"
  export WINEPREFIX="$prefix"
  wineserver -p5 >/dev/null 2>&1 </dev/null
  wine reg add 'HKCU\Software\Wine' /v Version /d win95 /f >/dev/null
  wine reg add 'HKLM\Software\Wine\Drives' /v 'd:' /d cdrom /f >/dev/null
  wine reg add 'HKLM\Software\Wine\Drives' /v 'a:' /d floppy /f >/dev/null
  start=$(now)
  wine 'D:\SETUP.EXE' --headless --script "$(windows_path "$script")" --record-restart "$(windows_path "$scratch/restart.txt")" \
    --journal "$(windows_path "$scratch/journal.jsonl")" >/dev/null 2>&1
  end=$(now)
  wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
  minus "$end" "$start"
}

# Wine's own start-up: an empty program in the session's prefix, with its
# wineserver running, as for the installation.
wine_empty_run() {
  local start end
  start=$(now)
  wine "$(windows_path "$PWD/$windows/bench/IDLE.EXE")" >/dev/null 2>&1
  end=$(now)
  minus "$end" "$start"
}

linux_time=$(for _ in $(seq "$runs"); do linux_run; done | median)
wine_time=$(for _ in $(seq "$runs"); do wine_setup_run; done | median)
export WINEPREFIX="$session/template"
wineserver -p5 >/dev/null 2>&1 </dev/null
wine_start=$(for _ in $(seq "$runs"); do wine_empty_run; done | median)

printf 'scripted Typical installation, median of %d runs\n' "$runs"
printf '  %-50s %7.3f s\n' "Linux build (noxwall-setup-headless)" "$linux_time"
printf '  %-50s %7.3f s\n' "Windows build under Wine (SETUP.EXE --headless)" "$wine_time"
printf '  %-50s %7.3f s\n' "reference: wine start of an empty program" "$wine_start"
net=$(minus "$wine_time" "$wine_start")
printf '  %-50s %7.3f s = %sx the Linux run (goal: 2x)\n' "under Wine, its start-up taken off" "$net" \
  "$(ratio "$net" "$linux_time")"
# The suite's programs that the installation starts are Wine processes too.
starts=$((1 + $(grep -c '"event":"run"' "$scratch/journal.jsonl")))
all_starts=$(awk -v n="$starts" -v t="$wine_start" 'BEGIN { print n * t }')
net_all=$(minus "$wine_time" "$all_starts")
printf '  %-50s %7.3f s = %sx the Linux run\n' "... and the start-up of each of its $starts processes" "$net_all" \
  "$(ratio "$net_all" "$linux_time")"

echo "waiting 5 s for a started program under Wine (goal: under 1 % of one CPU)"
wine "$(windows_path "$PWD/$windows/bench/WAIT.EXE")" "$(windows_path "$PWD/$windows/bench/IDLE.EXE")" 5000 |
  tr -d '\r' | sed 's/^/  /'
