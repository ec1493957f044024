#!/usr/bin/env bash
# Runs a Windows program under Wine: the emulator of the Windows build's
# tests (CMAKE_CROSSCOMPILING_EMULATOR) and the way scripts start programs.
#
# usage: wine-run.sh PROGRAM.exe [ARGS...]
#
# Inside a test run it uses the prefix and X server that wine-setup.sh
# prepared: the env file named by HARBEX_WINE_ENV, else the file wine/env of
# the build folder that holds PROGRAM. Outside one it runs with the caller's
# WINEPREFIX and DISPLAY.
set -euo pipefail

env_file=${HARBEX_WINE_ENV:-}
if [ -z "$env_file" ] && [ $# -gt 0 ]; then
  dir=$(cd "$(dirname "$1")" 2>/dev/null && pwd || true)
  while [ -n "$dir" ] && [ "$dir" != / ]; do
    if [ -f "$dir/CMakeCache.txt" ]; then
      env_file=$dir/wine/env
      break
    fi
    dir=$(dirname "$dir")
  done
fi
if [ -n "$env_file" ] && [ -f "$env_file" ]; then
  # shellcheck disable=SC1090
  . "$env_file"
fi

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d"}
exec wine "$@"
