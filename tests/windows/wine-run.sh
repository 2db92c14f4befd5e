#!/usr/bin/env bash
# Runs a Windows program under Wine in the session that wine-session.sh made.
#
#   wine-run.sh DIR [--copy] [--version win95|nt40|...] [--drive X[=TYPE]] -- PROGRAM [ARG...]
#
# Without --copy the program runs in the session's prefix as it is (for
# tests that leave it unchanged); with --copy (implied by --version and
# --drive) in a copy of it made for this run alone, with the Windows version
# set and drive X: made a fresh empty directory of the run, of the drive
# type TYPE as Wine names it (floppy, cdrom, hd, network; A: and B: are
# floppy drives, others hard disks by default). Every wineserver this run
# started is stopped, whatever the program did.
# NOX_WORK_DIR is a fresh host directory for the program (as Z:\...).
set -euo pipefail
dir=${1:?usage: wine-run.sh DIR [--copy] [--version V] -- PROGRAM [ARG...]}
shift
copy=false
version=
drives=()
while [ $# -gt 0 ]; do
  case "$1" in
    --copy) copy=true; shift ;;
    --version) version=$2; copy=true; shift 2 ;;
    --drive) drives+=("${2,,}"); copy=true; shift 2 ;;
    --) shift; break ;;
    *) echo "wine-run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "wine-run.sh: no program" >&2; exit 2; }
[ -s "$dir/display" ] || { echo "wine-run.sh: no Wine session in $dir" >&2; exit 2; }

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=":$(tr -d '\n' <"$dir/display")"
export WINEPREFIX="$dir/template"
work=$(mktemp -d "$dir/work-XXXXXX")
export NOX_WORK_DIR="$work"
prefix=
cleanup() {
  if [ -n "$prefix" ]; then
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if $copy; then
  prefix=$(mktemp -d "$dir/prefix-XXXXXX")
  cp -a "$dir/template/." "$prefix/"
  export WINEPREFIX="$prefix"
  for drive in "${drives[@]}"; do
    letter=${drive%%=*}
    mkdir -p "$work/drive_$letter"
    ln -sfn "$work/drive_$letter" "$prefix/dosdevices/$letter:"
  done
fi
# The wineserver is started here with its output in a file, so that it keeps
# no pipe of CTest's open after the program ends.
wineserver -p5 >>"$dir/wineserver.log" 2>&1 </dev/null || true
if [ -n "$version" ]; then
  wine reg add 'HKCU\Software\Wine' /v Version /d "$version" /f >/dev/null
fi
if [ ${#drives[@]} -gt 0 ]; then
  for drive in "${drives[@]}"; do
    letter=${drive%%=*}
    type=${drive#*=}
    if [ "$type" = "$drive" ]; then
      case "$letter" in a|b) type=floppy ;; *) type=hd ;; esac
    fi
    wine reg add 'HKLM\Software\Wine\Drives' /v "$letter:" /d "$type" /f >/dev/null
  done
  # Wine's mount manager reads the drive types when it starts: a new
  # session of the prefix sees them.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  wineserver -p5 >>"$dir/wineserver.log" 2>&1 </dev/null || true
fi
set +e
wine "$@"
code=$?
set -e
exit $code
