#!/usr/bin/env bash
# The walk that backs up the vaccination files over a disk of 20,000
# directories, beside find -iname VACCINE.ATV over the same disk.
source "$(dirname "$0")/lib/paired.sh"
reference() { find "$work/machine/drive_c" -iname VACCINE.ATV >/dev/null; }
run_paired walk_bench "walk of 20,000 directories" "find -iname" 2
