#!/usr/bin/env bash
# The welcome screen of a "choice" package under Wine, driven by
# uidriver.exe: both choices offered (every user first), at 96 and 144 dpi
# the texts fit; "Only for me" chosen and Install clicked installs in the
# user's places and lists the product for that user alone; the user's own
# uninstaller removes it.
#
# Screenshots of the welcome screen go to WORK_DIR/shots.
#
# usage: scope.sh WINE_RUN HARBEX_BUILD.exe UNINSTALLER.exe HARBEXSETUP.exe UIDRIVER.exe SOURCE_DIR WORK_DIR
set -euo pipefail

wine_run=$1 builder=$2 uninstaller=$3 engine=$4 driver=$5 here=$6 work=$7
# shellcheck source=../wine/e2e-lib.sh
. "$(dirname "$0")/../wine/e2e-lib.sh"

product="Harbex Scope Test"
title="Ulverin Tests $product 1.0 Setup"
desktop='HKCU\Control Panel\Desktop'
user_list="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
machine_list="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"

rm -rf "$work"
mkdir -p "$work/bin" "$work/project" "$work/shots"
cd "$work"
# The engine deletes its own file at the end, so it runs from a copy.
cp "$engine" "$driver" "$work/bin/"
cp "$here/project.toml" "$here/scope.txt" "$work/project/"
(cd "$work/project" && "$wine_run" "$builder" -q "$(winpath "$work/project/project.toml")" \
    -o "$(winpath "$work")\\ScopeTest.pkg" --uninstaller "$(winpath "$uninstaller")")
package=$(quoted "$(winpath "$work/ScopeTest.pkg")")
setup=$(quoted "$(winpath "$work/bin/$(basename "$engine")")")
shot() { quoted "$(winpath "$work/shots")\\$1.bmp"; }
user=$("$wine_run" cmd /c echo %USERNAME% | tr -d '\r')

# What an interrupted run left goes first.
remove_for_user() {
  local command
  command=$({ reg32 query "$user_list" /v UninstallString || true; } | sed -n 's/^ *UninstallString *REG_SZ *//p')
  [ -n "$command" ] || return 0
  # PROGRAM "LOG", the program's path unquoted, as the list of programs holds it.
  local program=${command%% \"*} log=${command#* \"}
  "$wine_run" "$program" "${log%\"}" /silent /noprompt >/dev/null 2>&1 || true
}
remove_for_user
uninstall_product "$product"

saved_dpi=$(value_of "$desktop" LogPixels)
restore_dpi() {
  if [ -n "$saved_dpi" ]; then
    "$wine_run" reg add "$desktop" /v LogPixels /t REG_DWORD /d "$((saved_dpi))" /f >/dev/null 2>&1 || true
  else
    "$wine_run" reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true
  fi
}
trap restore_dpi EXIT

# ------------------------------------------------- the choice at two DPIs
for dpi in 144 96; do
  "$wine_run" reg add "$desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  drive "welcome-$dpi" <<UID
start $setup $package
wait-window caption="$title" timeout=90000
expect-text "text=Install this product for:" "Install this product for:"
expect-text "text=Anyone who uses this computer (all users)" "Anyone who uses this computer (all &users)"
expect-text "text=Only for me ($user)" "Only for &me ($user)"
screenshot $(shot "welcome-$dpi-everyone")
click "text=Only for me ($user)"
screenshot $(shot "welcome-$dpi-only-me")
list
expect-fits dpi=$dpi
expect-usable
click text=Exit
expect-exit 1602
UID
done
# The radio buttons: the first checked, then the second alone.
grep -q 'Button\[[0-9]*\] .*text="Only for &me' "$work/welcome-96.log" || fail "no radio button for the user alone"

# ------------------------------------------------- only for me, installed
drive install <<UID
start $setup $package
wait-window caption="$title" timeout=90000
click "text=Only for me ($user)"
click text=Install
expect-text text=Done "&Done" timeout=120000
click text=Done
expect-exit 0
UID
local_appdata=$(value_of 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' 'Local AppData')
installed=$(unix_of "$local_appdata\\Programs\\$product\\scope.txt")
[ -f "$installed" ] || fail "the file is not in the user's programs folder ($local_appdata\\Programs\\$product)"
program_files=$(value_of 'HKLM\Software\Microsoft\Windows\CurrentVersion' ProgramFilesDir)
[ ! -e "$(unix_of "$program_files\\$product")" ] || fail "the product is in $program_files too"
key_exists "$user_list" || fail "the product is not in the user's list of programs"
! key_exists "$machine_list" || fail "the product is in the machine's list of programs"
[ -z "$(value_of 'HKLM\Software\Ulverin\Harbex' "$product")" ] || fail "the machine's installation index names it"

# ------------------------------------------------- removed by the user's uninstaller
remove_for_user
[ ! -e "$installed" ] || fail "the uninstaller left $installed"
! key_exists "$user_list" || fail "the uninstaller left the user's list entry"
convert_shots "$work/shots"
echo "scope: all checks passed"
