#!/usr/bin/env bash
# The 9x family (Wine reports Windows 98 to HarbexSetup.exe alone): the
# per-user folders only, so the program menu folder is the user's own,
# and nothing goes to the common Start menu.
source "$(dirname "$0")/lib.sh"
APPDEFAULTS='HKCU\Software\Wine\AppDefaults\HarbexSetup.exe'
on_exit() { wine_ reg delete "$APPDEFAULTS" /f >/dev/null 2>&1 || true; }
forget_product
wine_ reg add "$APPDEFAULTS" /v Version /d win98 /f >/dev/null
silent_noprompt "$(take_package v2)" 0
expect_report 0
user_menu='C:\users\root\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Scenario Tool'
[ -f "$(unix_path "$user_menu")/Uninstall $TITLE_V2.lnk" ] || fail "no uninstaller shortcut in $user_menu"
common_menu=$(unix_path 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs')/Scenario\ Tool
expect_no_file "$common_menu"
grep -qxF "$user_menu" <(tr -d '\r' <"$APP/Harbex.log") || fail "the log does not record the menu folder $user_menu"
expect_file "$APP/a.txt" "$PACKAGES/v2/files/a.txt"
echo "win98: all checks passed"
