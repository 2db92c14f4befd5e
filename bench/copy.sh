#!/usr/bin/env bash
# The copy of a distribution of 200 files, 64 MiB in all, into the
# installation directory, beside cp -r of the same files on the same disk.
source "$(dirname "$0")/lib/paired.sh"
reference() {
  rm -rf "$work/copy"
  cp -r "$work/machine/drive_c/DIST" "$work/copy"
}
run_paired copy_bench "copy of 64 MiB in 200 files" "cp -r" 1.5
