#!/usr/bin/env bash
# An update while another program holds a.txt open with no sharing: the new
# a.txt waits beside it, the replacement is scheduled in the system's list
# of moves at restart, the done page offers the restart, and "Restart
# later" ends with 3010. The prefix's list of moves is put back afterwards (lib.sh).
source "$(dirname "$0")/lib.sh"

on_exit() {
  touch "$WORK/stop"
  wait "${HOLDER:-}" 2>/dev/null || true
}

forget_product
silent_noprompt "$(take_package v1)" 0
package=$(take_package v2)

cp "$BIN/holdopen.exe" "$WORK/bin/"
wine_ "$WORK/bin/holdopen.exe" "$APP_WIN\\a.txt" "$(winpath "$WORK/ready")" "$(winpath "$WORK/stop")" &
HOLDER=$!
for i in $(seq 300); do [ -e "$WORK/ready" ] && break; sleep 0.1; done
[ -e "$WORK/ready" ] || fail "holdopen did not open a.txt"

drive <<STEPS
start HarbexSetup.exe $(quoted "$(winpath "$package")")
wait-window caption="$TITLE_V2 Setup" timeout=60000
click "&Install"
expect-text text="Your computer must be restarted to complete the installation." "Your computer must be restarted to complete the installation."
expect-text text="&Restart now" "&Restart now"
expect-text text="Restart &later" "Restart &later"
expect-text text="Scenario Tool 2.0 has been installed successfully." "Scenario Tool 2.0 has been installed successfully."
click "Restart &later"
expect-exit 3010
STEPS

# a.txt is still the held release 1.0; the new one waits beside it.
expect_file "$APP/a.txt" "$PACKAGES/v1/files/a.txt"
expect_file "$APP/z.txt" "$PACKAGES/v2/files/z.txt"
expect_waiting_replacement a.txt "$PACKAGES/v2/files/a.txt"
echo "file-in-use: all checks passed"
