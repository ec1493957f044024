#!/usr/bin/env bash
# Prepares the Wine side of one test run: an X server and a Wine prefix that
# every Windows test of the run shares, described by STATE_DIR/env for
# wine-run.sh. Undone by wine-cleanup.sh.
#
# usage: wine-setup.sh STATE_DIR [--use-display] [--uninstaller UNHARBEX.EXE]
#   --use-display  use the caller's DISPLAY instead of starting an X server
#   --uninstaller  the build's uninstaller: a prefix kept from an earlier run
#                  holds that run's copy in the Windows folder, which an
#                  installation of the same version does not replace, so
#                  this build's copy takes its place
#
# Runs unattended: no terminal, no standard input, any user (root included),
# a machine where Wine has never run.
set -euo pipefail

state=${1:?usage: wine-setup.sh STATE_DIR [--use-display] [--uninstaller UNHARBEX.EXE]}
shift
use_display=
uninstaller=
while [ $# -gt 0 ]; do
  case $1 in
    --use-display) use_display=$1 ;;
    --uninstaller) uninstaller=${2:?--uninstaller needs a file}; shift ;;
    *) echo "wine-setup: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
mkdir -p "$state"
state=$(cd "$state" && pwd)
prefix=$state/prefix
log=$state/setup.log
: >"$log"

export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No Mono or Gecko offers; no menu entries written into the user's desktop
# for the shortcuts the tests install.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# On failure nothing this script started stays behind.
fail() {
  echo "wine-setup: $*" >&2
  echo "--- $log" >&2
  tail -n 40 "$log" >&2 || true
  "$(dirname "$0")/wine-cleanup.sh" "$state" >/dev/null 2>&1 || true
  exit 1
}

# Leftovers of a run that was interrupted before its cleanup.
"$(dirname "$0")/wine-cleanup.sh" "$state" >>"$log" 2>&1 || true

# ------------------------------------------------------------- X server
if [ "$use_display" = --use-display ] && [ -n "${DISPLAY:-}" ]; then
  display=$DISPLAY
else
  [ "$use_display" = --use-display ] || [ -z "$use_display" ] || fail "unknown option $use_display"
  rm -f "$state/display"
  # Not a process group leader here, so setsid moves Xvfb into a session of
  # its own without forking: $! is Xvfb itself. Its output goes to a file so
  # that CTest does not wait on pipes it keeps open.
  setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
    3>"$state/display" </dev/null >"$state/xvfb.log" 2>&1 &
  echo $! >"$state/xvfb.pid"
  for _ in $(seq 200); do
    [ -s "$state/display" ] && break
    kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null || fail "Xvfb ended at once: $(tail -n 5 "$state/xvfb.log")"
    sleep 0.05
  done
  [ -s "$state/display" ] || fail "Xvfb did not report a display within 10 s"
  display=:$(tr -d '[:space:]' <"$state/display")
fi
export DISPLAY=$display

# --------------------------------------------------------------- prefix
# The marker is written only after a complete initialisation, so a prefix
# left half-made by an interrupted run is made again.
sound_prefix() {
  [ -f "$prefix/.harbex-ready" ] && [ -f "$prefix/system.reg" ] && [ -f "$prefix/user.reg" ] &&
    [ -d "$prefix/drive_c/windows/system32" ]
}

# A persistent server, started here with its output in the log, keeps the
# tests' own Wine processes from starting one that holds their pipes open.
start_server() {
  wineserver -p </dev/null >>"$log" 2>&1 || fail "wineserver did not start"
}

if sound_prefix; then
  echo "reusing prefix $prefix" >>"$log"
  installed=$prefix/drive_c/windows/UnHarbex.exe
  if [ -n "$uninstaller" ] && [ -f "$installed" ]; then cp "$uninstaller" "$installed"; fi
else
  echo "creating prefix $prefix" >>"$log"
  rm -rf "$prefix"
  mkdir -p "$prefix"
  wineboot -i </dev/null >>"$log" 2>&1 || fail "wineboot -i failed"
  # The server writes the registry files when it ends.
  wineserver -w </dev/null >>"$log" 2>&1
  for f in system.reg user.reg drive_c/windows/system32; do
    [ -e "$prefix/$f" ] || fail "wineboot left no $prefix/$f"
  done
  touch "$prefix/.harbex-ready"
fi
start_server

# Let the prefix's start-up work finish before the first test.
wine cmd /c exit </dev/null >>"$log" 2>&1 || fail "wine cannot run a program in $prefix"

tmp=$state/env.tmp
{
  echo "# Written by wine-setup.sh; read by wine-run.sh."
  printf 'export WINEPREFIX=%q\n' "$prefix"
  printf 'export DISPLAY=%q\n' "$display"
  printf 'export WINEDEBUG=%q\n' "$WINEDEBUG"
  printf 'export WINEDLLOVERRIDES=%q\n' "$WINEDLLOVERRIDES"
} >"$tmp"
mv "$tmp" "$state/env"
echo "wine-setup: prefix $prefix, display $display"
