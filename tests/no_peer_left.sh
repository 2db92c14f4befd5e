#!/usr/bin/env bash
# Runs after every other test: fails when a Program Manager peer of this
# build still serves a machine in the temporary directory, that is, when a
# test started one and did not end it. Peers of other builds, and of
# machines elsewhere (the demo machine), are not ours to judge.
set -u
peer=$(readlink -f "$1/bin/noxwall-progman")
tmp=$(readlink -f "${TMPDIR:-/tmp}")
left=0
for proc in /proc/[0-9]*; do
  exe=$(readlink "$proc/exe" 2>/dev/null) || continue
  [ "$exe" = "$peer" ] || [ "$exe" = "$peer (deleted)" ] || continue
  machine=
  previous=
  while IFS= read -r -d '' arg; do
    [ "$previous" = --machine ] && machine=$arg
    case "$arg" in --machine=*) machine=${arg#--machine=} ;; esac
    previous=$arg
  done < "$proc/cmdline"
  case "$machine" in "$tmp"/*) ;; *) continue ;; esac
  pid=${proc#/proc/}
  # A peer whose machine was just deleted is on its way out.
  if [ ! -d "$machine" ]; then
    timeout 10 tail --pid="$pid" -f /dev/null
    [ -d "$proc" ] || continue
  fi
  echo "left running: process $pid, noxwall-progman --machine $machine"
  left=1
done
exit $left
