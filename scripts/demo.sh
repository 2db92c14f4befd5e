#!/usr/bin/env bash
# The main job: builds the setup program and its tools (Release), makes the
# demo machine when there is none yet, and runs the setup program on it:
# the interactive wizard when there is a display, otherwise the bundled demo
# script headless, with a summary of what happened.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release

data="${XDG_DATA_HOME:-$HOME/.local/share}/noxwall"
machine="$data/demo-machine"
if [ ! -e "$machine/dosdevices/c:" ]; then
  echo "Creating the demo machine in $machine"
  mkdir -p "$data"
  rm -rf "$machine"
  build/release/bin/noxwall-machine create "$machine" --demo
fi
build/release/bin/noxwall-machine show "$machine"

run="$data/demo-run"
rm -rf "$run"
mkdir -p "$run"
journal="$run/journal.jsonl"
setup=(build/release/bin/noxwall-setup --machine "$machine" --journal "$journal")

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo
  echo "Starting the setup program on your display."
  set +e
  "${setup[@]}"
  code=$?
  set -e
else
  echo
  echo "No display: running the demo script share/demo.script headless."
  set +e
  "${setup[@]}" --script share/demo.script --screenshots "$run/screenshots"
  code=$?
  set -e
fi

echo
echo "== What happened (exit code $code)"
python3 - "$journal" <<'PY'
import json, sys
events = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8") if line.strip()]
for e in events:
    kind = e["event"]
    if kind == "start":
        print(f"started on {e['os']} ({e['mode']} run) from {e['setupDir']}")
    elif kind == "page":
        print(f"wizard page {e['step']}")
    elif kind == "message":
        first = e["text"].splitlines()[0] if e["text"] else ""
        print(f"{e['kind']} box \"{first}\" [{'/'.join(e['buttons'])}] -> {e['answer']}")
    elif kind == "script":
        print(f"script stopped: {e['error']}")
    elif kind == "exit":
        print(f"ended with exit code {e['code']}")
statuses = [e["text"] for e in events if e["event"] == "status" and e["text"]]
copies = sum(1 for s in statuses if s.startswith("Copying NOXWALL files"))
if copies:
    print(f"{copies} files copied")
if statuses:
    print("last status: " + statuses[-1].splitlines()[0])
PY
echo
echo "Machine:     $machine"
echo "Journal:     $journal"
if [ -d "$run/screenshots" ]; then
  echo "Screenshots: $run/screenshots ($(ls "$run/screenshots" | wc -l) pictures)"
fi
exit "$code"
