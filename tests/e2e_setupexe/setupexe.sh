#!/usr/bin/env bash
# setup.exe, the one file a publisher ships, through the real programs
# under Wine: built from the sample by harbex-build, which finds the
# launcher, the engine and the uninstaller beside itself.
#
#   leave    interactive, the user leaves: 1602, and the folder setup.exe
#            was run from is as it was
#   install  /silent twice in a row (no restart between): 0 both times;
#            no copy of the engine and no private folder left in the
#            temporary folder, nor in the restart list
#   cut      a setup.exe cut short: 1603, with the message in a box, or on
#            the error stream with /noprompt
#
# usage: setupexe.sh WINE_RUN HARBEX_BUILD.exe UIDRIVER.exe SAMPLE_DIR WORK_DIR
set -euo pipefail

wine_run=$1 builder=$2 driver=$3 sample=$4 work=$5
# shellcheck source=../wine/e2e-lib.sh
. "$(dirname "$0")/../wine/e2e-lib.sh"

product="Example Notes"
title="Ulverin Samples $product 1.2 Setup"
index='HKLM\Software\Ulverin\Harbex'
session_manager='HKLM\System\CurrentControlSet\Control\Session Manager'

rm -rf "$work"
mkdir -p "$work/bin" "$work/download"
cd "$work"
cp "$driver" "$work/bin/"
(cd "$sample" && "$wine_run" "$builder" -q "$(winpath "$sample/example-notes.toml")" \
    -o "$(winpath "$work/download")\\setup.exe")
setup=$(quoted "$(winpath "$work/download/setup.exe")")
temp_unix=$(unix_of "$("$wine_run" 'C:\windows\syswow64\cmd.exe' /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')")

uninstall_product "$product"
# The folder itself (its time changes when anything is made or removed in
# it) and every file with its size and time.
listing() { find "$work/download" -printf '%P %s %T@\n' | sort; }
before=$(listing)
leftovers() {
  find "$temp_unix" -maxdepth 1 -iname 'hbx-*' | sed 's/^/left: /'
  { reg32 query "$session_manager" /v PendingFileRenameOperations || true; } | grep -io 'hbx-[^\\]*' | sed 's/^/pending: /' || true
}
# What an interrupted earlier run may have left is not this run's.
known=$(leftovers)

# ------------------------------------------------------------ leave
drive leave <<UID
start $setup
wait-window caption="$title" timeout=90000
click text=Exit
expect-exit 1602
UID
[ "$(listing)" = "$before" ] || fail "the download folder changed: $(listing)"
[ "$(leftovers)" = "$known" ] || fail "setup.exe left $(leftovers)"

# ------------------------------------------------------------ install
for round in 1 2; do
  drive "install-$round" <<UID
start $setup /silent /noprompt
expect-exit 0 timeout=120000
UID
  [ -n "$(value_of "$index" "$product")" ] || fail "round $round installed nothing"
  [ "$(leftovers)" = "$known" ] || fail "round $round left $(leftovers)"
done
uninstall_product "$product"

# ------------------------------------------------------------ cut
head -c 2000000 "$work/download/setup.exe" >"$work/download/cut.exe"
cut=$(quoted "$(winpath "$work/download/cut.exe")")
drive cut <<UID
start $cut /silent /noprompt
expect-exit 1603
start $cut
expect-msgbox "This setup program is damaged: the installation it carries is missing or cut short. Please download it again." icon=error
answer-msgbox OK
expect-exit 1603
UID
grep -q "^error: This setup program is damaged" "$work/cut.log" || fail "the cut setup.exe wrote no error line"
echo "setupexe: all checks passed"
