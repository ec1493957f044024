#!/usr/bin/env bash
# Ends the print daemon that cups-setup.sh started in DIR.
#
# usage: cups-cleanup.sh DIR
set -uo pipefail

dir=$1
[ -f "$dir/cupsd.pid" ] || exit 0
pid=$(cat "$dir/cupsd.pid")
kill "$pid" 2>/dev/null
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
kill -9 "$pid" 2>/dev/null
rm -f "$dir/cupsd.pid"
exit 0
