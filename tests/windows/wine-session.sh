#!/usr/bin/env bash
# One Wine session for a test run: an Xvfb display and a 32-bit prefix made
# once, which tests use as it is or copy (wine-run.sh).
#
#   wine-session.sh start DIR   starts Xvfb, makes DIR/template with wineboot
#   wine-session.sh stop DIR    stops every wineserver of DIR's prefixes and
#                               the Xvfb, then removes DIR
#
# DIR/display holds the display number, DIR/xvfb.pid the Xvfb's process id.
set -euo pipefail
action=${1:?usage: wine-session.sh start|stop DIR}
dir=${2:?usage: wine-session.sh start|stop DIR}
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installer would wait
# for an answer.
export WINEDLLOVERRIDES="mscoree,mshtml="

stop_session() {
  local prefix
  for prefix in "$dir"/template "$dir"/prefix-*; do
    [ -d "$prefix" ] || continue
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  done
  if [ -s "$dir/xvfb.pid" ]; then
    kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
  fi
  rm -rf "$dir"
}

case "$action" in
  start)
    stop_session
    mkdir -p "$dir"
    # Xvfb picks a free display and writes its number to descriptor 3. Its
    # output goes to a file, so that it keeps no pipe of CTest's open.
    exec 3>"$dir/display"
    setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/xvfb.pid"
    exec 3>&-
    for _ in $(seq 100); do
      [ -s "$dir/display" ] && break
      sleep 0.1
    done
    if [ ! -s "$dir/display" ]; then
      echo "Xvfb did not start:" >&2
      cat "$dir/xvfb.log" >&2
      stop_session
      exit 1
    fi
    export DISPLAY=":$(tr -d '\n' <"$dir/display")"
    export WINEPREFIX="$dir/template" WINEARCH=win32
    if ! wineboot -i >"$dir/wineboot.log" 2>&1 || ! wineserver -w; then
      echo "wineboot failed:" >&2
      cat "$dir/wineboot.log" >&2
      stop_session
      exit 1
    fi
    # The display has no window manager: Wine draws the windows' frames
    # itself instead of waiting for one (up to two seconds whenever it
    # hides a window that a manager would look after).
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
    wineserver -w
    echo "Wine prefix ready on display $DISPLAY"
    ;;
  stop)
    stop_session
    ;;
  *)
    echo "usage: wine-session.sh start|stop DIR" >&2
    exit 2
    ;;
esac
