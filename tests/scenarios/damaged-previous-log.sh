#!/usr/bin/env bash
# An update over a previous log that was damaged or edited by hand. Nothing
# is reported and the update completes with a whole new log.
#   a log whose recorded digest no longer matches is not read at all: old.txt
#     (in the old log, not in release 2.0) is not known to be the product's
#     and stays;
#   a log with no digest on record (written before digests were kept) is
#     read up to the first error, keeping what was read before it: cut after
#     the files list, old.txt is removed as obsolete; with a bad component
#     count reading stops before the files, and old.txt stays.
source "$(dirname "$0")/lib.sh"

DIGESTS_KEY="$INDEX_KEY\\LogDigests"

update_over() {  # EDIT_COMMAND OLD_TXT_STAYS [legacy]
  forget_product
  silent_noprompt "$(take_package v1)" 0
  # The record is the product's, named like its index value.
  reg32 query "$DIGESTS_KEY" /v "$PRODUCT" | grep -q REG_ || fail "release 1.0 recorded no digest of its log"
  if [ "${3:-}" == legacy ]; then reg32 delete "$DIGESTS_KEY" /v "$PRODUCT" /f >/dev/null; fi
  python3 -c "$1" "$APP/Harbex.log"
  silent_noprompt "$(take_package v2)" 0
  expect_report 0
  expect_file "$APP/a.txt" "$PACKAGES/v2/files/a.txt"
  if [ "$2" == yes ]; then expect_file "$APP/old.txt" "$PACKAGES/v1/files/old.txt"; else expect_no_file "$APP/old.txt"; fi
  local log
  log=$(tr -d '\r' <"$APP/Harbex.log")
  grep -qxF "Ulverin Scenarios Scenario Tool 2.0" <<<"$log" || fail "the new log is not release 2.0's"
  grep -qxF "$APP_WIN\\Data\\data.txt" <<<"$log" || fail "the new log does not list Data\\data.txt"
  grep -qF "HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Harbex	$PRODUCT" <<<"$log" || fail "the new log lacks its registry lines"
}

CUT='import sys; p = sys.argv[1]; t = open(p, "rb").read(); open(p, "wb").write(t[:t.index(b"%%%")])'
# Cut right after the last file line, before the registry section's mark.
update_over "$CUT" yes
update_over "$CUT" no legacy
# The component count (the line after the menu folder's path) is no number.
update_over 'import sys; p = sys.argv[1]; t = open(p, "rb").read(); i = t.index(b"\r\n1\r\nProgram\r\n"); open(p, "wb").write(t[:i] + b"\r\none\r\nProgram\r\n" + t[i + 13:])' yes legacy
echo "damaged-previous-log: all checks passed"
