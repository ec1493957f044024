#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest (the toolchain's emulator).
set -euo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
exec wine "$@"
