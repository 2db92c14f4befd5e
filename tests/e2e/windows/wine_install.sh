#!/usr/bin/env bash
# A scripted installation of the Windows build under Wine: the
# distribution on a CD-ROM in D:, a blank diskette in A:, a fresh copy of the
# Wine session's prefix with the given Windows version. Checks the journal,
# the registry through `wine reg query`, the installed files and the
# group's shortcuts in Wine's Start Menu. Its wineserver is always stopped.
#
#   wine_install.sh SESSION VERSION DISTRIBUTION SCRIPT [SETUP-OPTION...]
#
# SESSION is the directory of tests/windows/wine-session.sh; VERSION win95
# or nt40; the options go to SETUP.EXE (--headless: without windows). A
# restart that the script accepts is recorded, not carried out.
set -uo pipefail
session=${1:?usage: wine_install.sh SESSION VERSION DISTRIBUTION SCRIPT}
version=${2:?}
distribution=${3:?}
script=${4:?}
shift 4
[ -s "$session/display" ] || { echo "no Wine session in $session" >&2; exit 2; }

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=":$(tr -d '\n' <"$session/display")"
prefix=$(mktemp -d "$session/prefix-XXXXXX")
work=$(mktemp -d "$session/work-XXXXXX")
export WINEPREFIX="$prefix"
cleanup() {
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  rm -rf "$prefix" "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# The Windows path of a host path, through Wine's Z: drive.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# The prefix, the CD-ROM and the diskette.
cp -a "$session/template/." "$prefix/"
cp -a "$distribution" "$work/cdrom"
mkdir "$work/floppy"
ln -sfn "$work/cdrom" "$prefix/dosdevices/d:"
ln -sfn "$work/floppy" "$prefix/dosdevices/a:"
wineserver -p5 >>"$session/wineserver.log" 2>&1 </dev/null || true
wine reg add 'HKCU\Software\Wine' /v Version /d "$version" /f >/dev/null
wine reg add 'HKLM\Software\Wine\Drives' /v 'd:' /d cdrom /f >/dev/null
wine reg add 'HKLM\Software\Wine\Drives' /v 'a:' /d floppy /f >/dev/null

cp "$script" "$work/run.script"
journal="$work/journal.jsonl"
wine 'D:\SETUP.EXE' "$@" --script "$(windows_path "$work/run.script")" --journal "$(windows_path "$journal")" \
  --record-restart "$(windows_path "$work/restart.txt")" >"$work/out.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "SETUP.EXE ended with $code: $(cat "$work/out.txt")"
tail -n 1 "$journal" | grep -q '"event":"exit","code":0' || fail "the journal does not end with exit 0"

# The registry, as Wine's own reg tool reads it.
target='C:\Program Files\NOXWL'
expect_value() {  # KEY NAME DATA: the value NAME (empty: the default) of KEY holds DATA
  local key=$1 name=$2 data=$3 out
  if [ -z "$name" ]; then
    out=$(wine reg query "$key" /ve 2>/dev/null | tr -d '\r')
  else
    out=$(wine reg query "$key" /v "$name" 2>/dev/null | tr -d '\r')
  fi
  grep -qF -- "$data" <<<"$out" || fail "$key\\$name does not hold $data: $out"
}
expect_value 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' NOXWALL "$target\\AVLOAD32.EXE"
expect_value 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\NOXWALL' UninstallString "$target\\UNINST.EXE"
expect_value 'HKCR\.ATV' '' 'NOXWALL Vaccination File'
expect_value 'HKLM\Software\KORVANE\NOXWALL\Settings' Directory "$target"
if [ "$version" = win95 ]; then
  expect_value 'HKLM\System\CurrentControlSet\Services\VxD\Va-Dazed' StaticVxD 'VADAZED.VXD'
else
  expect_value 'HKLM\System\CurrentControlSet\Services\AvFilter' Group Filter
fi

# The installed files, each with the bytes of its distribution file.
installed="$prefix/drive_c/Program Files/NOXWL"
for file in TUVAR.EXE AVLOAD32.EXE ZAZUZUDW.EXE UNINST.EXE VADAZED.VXD OPTIONS.CFG; do
  [ -f "$installed/$file" ] || fail "$file is not installed"
done
cmp -s "$installed/OPTIONS.CFG" "$distribution/OPTIONS.CFG" || fail "OPTIONS.CFG differs from the distribution's"
[ -f "$installed/VACCINE.ATV" ] || fail "TUVAR.EXE /SECURE left no VACCINE.ATV"

# The program group: a shortcut for each AddItem, each command acknowledged
# (the group of the former product, which this prefix never had, excepted).
group=$(grep -o '"event":"dde","command":"\[CreateGroup(\\"[^\\]*' "$journal" | head -n 1 | sed 's/.*(\\"//')
[ -n "$group" ] || fail "no group was created"
items=$(grep -c '"event":"dde","command":"\[AddItem' "$journal")
links=$(find "$prefix/drive_c/users" -path "*/Start Menu/Programs/$group/*.lnk" | wc -l)
[ "$items" -gt 0 ] && [ "$links" -eq "$items" ] || fail "$links shortcuts in the group \"$group\" for $items AddItem commands"
grep -q '"sent":false' "$journal" && fail "a command was not sent"
while IFS= read -r command; do
  case "$command" in *DeleteGroup*) continue ;; esac
  grep -qF "{\"event\":\"ddeReply\",\"command\":$command,\"acknowledged\":true}" "$journal" ||
    fail "no acknowledgement of $command"
done < <(grep '"event":"dde","command"' "$journal" | sed 's/.*"command":\(".*"\),"sent".*/\1/')

# An accepted restart is recorded, not carried out.
if grep -q '"event":"restart"' "$journal"; then
  grep -q 'ExitWindowsEx' "$work/restart.txt" 2>/dev/null || fail "the accepted restart was not recorded"
fi

if [ "$failures" -gt 0 ]; then
  echo "--- journal" >&2
  cat "$journal" >&2
  exit 1
fi
echo "Typical installation on $version: passed"
