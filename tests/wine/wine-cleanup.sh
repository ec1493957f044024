#!/usr/bin/env bash
# Ends what wine-setup.sh started for STATE_DIR: the prefix's wineserver
# (with every Wine process of the prefix) and the X server. The prefix
# itself stays for the next run. Safe to run when nothing is running.
#
# usage: wine-cleanup.sh STATE_DIR
set -uo pipefail

state=${1:?usage: wine-cleanup.sh STATE_DIR}
[ -d "$state" ] || exit 0
state=$(cd "$state" && pwd)
rm -f "$state/env"

if [ -d "$state/prefix" ]; then
  # Tests leave restart-time renames behind (the engine schedules its own
  # file, tests of files in use schedule theirs). Wine would carry them out
  # when the prefix next starts and delete the build's programs with them.
  WINEPREFIX=$state/prefix WINEDEBUG=-all wine reg delete \
    'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations /f \
    </dev/null >/dev/null 2>&1
  WINEPREFIX=$state/prefix wineserver -k </dev/null >/dev/null 2>&1
  WINEPREFIX=$state/prefix wineserver -w </dev/null >/dev/null 2>&1
fi

pidfile=$state/xvfb.pid
if [ -f "$pidfile" ]; then
  pid=$(cat "$pidfile")
  # Only the Xvfb this harness started, never a process that reused its id.
  if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ]; then
    kill "$pid" 2>/dev/null
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null
  fi
  rm -f "$pidfile" "$state/display"
fi
exit 0
