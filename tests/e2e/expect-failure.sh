#!/usr/bin/env bash
# Runs the driver on a script that must fail, and checks that it failed as
# an expectation failure (exit 1) with an "expected ..., actual ..." line.
# usage: expect-failure.sh WINE_RUN UIDRIVER SCRIPT
set -uo pipefail
output=$("$1" "$2" "$3" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" -ne 1 ]; then
  echo "expect-failure: the driver exited with $status, not 1" >&2
  exit 1
fi
if ! grep -q '^FAIL line [0-9]*: .*expected ".*", actual ".*"' <<<"$output"; then
  echo "expect-failure: no line with the expected and the actual value" >&2
  exit 1
fi
# The driver ends the program it left running; nothing of it may remain.
if ! grep -q 'the driver ended it' <<<"$output"; then
  echo "expect-failure: the driver did not end the program it left running" >&2
  exit 1
fi
exit 0
