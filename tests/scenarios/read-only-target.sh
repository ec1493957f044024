#!/usr/bin/env bash
# An update over a previous a.txt that is marked read-only: handled like a
# file in use. The read-only a.txt stays as it was, the new one waits
# beside it for the restart, and the session ends with 3010.
source "$(dirname "$0")/lib.sh"
forget_product
silent_noprompt "$(take_package v1)" 0
wine_ attrib +r "$APP_WIN\\a.txt" >/dev/null
silent_noprompt "$(take_package v2)" 3010
expect_report 3010
expect_file "$APP/a.txt" "$PACKAGES/v1/files/a.txt"
wine_ attrib "$APP_WIN\\a.txt" | tr -d '\r' | grep -q '^[A-Z ]*R[A-Z ]* *[A-Z]:' || fail "a.txt is no longer read-only: $(wine_ attrib "$APP_WIN\\a.txt")"
expect_file "$APP/z.txt" "$PACKAGES/v2/files/z.txt"
expect_waiting_replacement a.txt "$PACKAGES/v2/files/a.txt"
echo "read-only-target: all checks passed"
