#!/usr/bin/env bash
# The folder dialog of the folders page through the real program under
# Wine, driven by uidriver.exe as a user drives it, with drives of every
# kind in the prefix:
#
#   Q:  a fixed drive labelled QDATA with Apps\Tool\bin, a hidden .cache folder
#   R:  a removable drive without a medium
#   S:  a CD drive with a disc
#   T:  a fixed drive that arrives while the dialog is open (a drive taken
#       away stays under Wine, as "no root directory", so going is a native
#       test)
#   Q:\Many  20,000 subfolders: the tree reads and opens it in seconds and
#       the dialog answers meanwhile
#
#   browse   "..." opens the dialog at the row's path; only Q:, C: and the
#            like are offered; typing a path moves the tree to its deepest
#            existing folder; a node's click writes its path; T: comes in
#            through the device-change broadcast; Escape changes
#            nothing; a second "..." goes to and opens Q:\Many while the
#            dialog keeps answering; a node chosen and OK puts its path
#            in the row, and the product is installed there
#
# Screenshots go to WORK_DIR/shots.
#
# usage: folder-dialog.sh WINE_RUN HARBEX_BUILD.exe UNINSTALLER.exe HARBEXSETUP.exe UIDRIVER.exe MOUNTDRIVE.exe SAMPLE_DIR WORK_DIR
set -euo pipefail

wine_run=$1 builder=$2 uninstaller=$3 engine=$4 driver=$5 mountdrive=$6 sample=$7 work=$8
# shellcheck source=../wine/e2e-lib.sh
. "$(dirname "$0")/../wine/e2e-lib.sh"

product="Example Notes"
title="Ulverin Samples $product 1.2 Setup"

rm -rf "$work"
mkdir -p "$work/bin" "$work/shots" "$work/q/Apps/Tool/bin" "$work/q/.cache/x" "$work/s/Setup" "$work/t/Incoming"
mkdir -p "$work/q/Many/Folder "{00001..20000}
echo -n QDATA >"$work/q/.windows-label"
echo -n DISC1 >"$work/s/.windows-label"
cd "$work"
cp "$engine" "$driver" "$mountdrive" "$work/bin/"
(cd "$sample" && "$wine_run" "$builder" -q "$(winpath "$sample/example-notes.toml")" \
    -o "$(winpath "$work")\\ExampleNotes.pkg" --uninstaller "$(winpath "$uninstaller")")
package=$(quoted "$(winpath "$work/ExampleNotes.pkg")")
setup=$(quoted "$(winpath "$work/bin/$(basename "$engine")")")
shot() { quoted "$(winpath "$work/shots")\\$1.bmp"; }
mount_drive() { "$wine_run" "$work/bin/$(basename "$mountdrive")" "$@" || fail "drive $1: could not be changed"; }

# The drives belong to the shared prefix: they go whatever happens.
unmount_all() {
  local letter
  for letter in q r s t; do "$wine_run" "$work/bin/$(basename "$mountdrive")" $letter - >/dev/null 2>&1 || true; done
}
trap 'uninstall_product "$product"; unmount_all' EXIT
mount_drive q fixed "$work/q"
mount_drive r removable "$work/no-medium"
mount_drive s cdrom "$work/s"

program_files=$("$wine_run" 'C:\windows\syswow64\cmd.exe' /c 'echo %ProgramFiles%' 2>/dev/null | tr -d '\r')
row="$program_files\\$product"
uninstall_product "$product"

# Steps are fed while the driver runs, so that T: can arrive while the
# dialog is up; waits for a line of the driver's output.
wait_for_output() {  # PATTERN
  local i
  for i in $(seq 1 300); do
    grep -q -- "$1" "$work/browse.log" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the driver never printed $1"
}

# ------------------------------------------------------------ browse
{ cat <<UID
start $setup $package
wait-window caption="$title" timeout=90000
click text=Advanced
expect-text text="Application folder:" "&Application folder:"
click text=...
wait-window caption="Application folder:"
expect-text class=Edit "$row"
tree class=SysTreeView32
screenshot $(shot dialog-opened)
click class=Edit
key Home
key shift+End
type "Q:\\\\Apps\\\\Tool\\\\NewTool"
expect-text class=Edit "Q:\\\\Apps\\\\Tool\\\\NewTool"
tree class=SysTreeView32
click-node class=SysTreeView32 Tool
key Right
click-node class=SysTreeView32 bin
expect-text class=Edit "Q:\\\\Apps\\\\Tool\\\\bin\\\\"
click-node class=SysTreeView32 Apps
expect-text class=Edit "Q:\\\\Apps\\\\"
screenshot $(shot dialog-node)
UID
  wait_for_output '^screenshot .*dialog-node'
  mount_drive t fixed "$work/t"
  cat <<UID
click-node class=SysTreeView32 " (T:)" timeout=15000
expect-text class=Edit "T:\\\\"
tree class=SysTreeView32
screenshot $(shot dialog-arrived)
UID
  cat <<UID
windows
key Escape
wait-window caption="$title"
expect-text class=Edit[1] "$row"
click text=...
wait-window caption="Application folder:"
expect-text class=Edit "$row"
click class=Edit
key Home
key shift+End
type "Q:\\\\Many"
click-node class=SysTreeView32 Many timeout=60000
key Right
expect-text class=Edit "Q:\\\\Many" timeout=3000
screenshot $(shot dialog-many)
sleep 15000
screenshot $(shot dialog-many-opened)
key Down
expect-text class=Edit "Q:\\\\Many\\\\Folder 00001\\\\" timeout=60000
key Left
expect-text class=Edit "Q:\\\\Many\\\\"
key Left
click class=Edit
key Home
key shift+End
type "Q:\\\\Apps"
click-node class=SysTreeView32 Tool
expect-text class=Edit "Q:\\\\Apps\\\\Tool\\\\"
click text=OK
wait-window caption="$title"
expect-text class=Edit[1] "Q:\\\\Apps\\\\Tool\\\\"
screenshot $(shot folders-after)
click "text=Proceed >"
expect-text text="Register these file types:" "Register these file types:"
click "text=Proceed >"
tree class=SysTreeView32
click "text=Proceed >"
click "text=I Accept"
expect-text text=Name: "&Name:"
type "Folder Tester"
click "text=Proceed >"
expect-text text=Done "&Done" timeout=120000
click text=Done
expect-exit 0
UID
} | drive browse
# The trees as the driver printed them, one block per "tree" step.
trees() { awk -v k="$1" '/^> / { n += /^> tree/ } /^node / && n == k' "$work/browse.log"; }
grep -q '^node "QDATA (Q:)"' <<<"$(trees 1)" || fail "the fixed drive Q: is not offered"
grep -q '(R:)\|(S:)\|DISC1' "$work/browse.log" && fail "a removable or CD drive is offered"
grep -q '^node   "Program Files (x86)" state=0 selected' <<<"$(trees 1)" ||
  fail "the tree did not open at the deepest existing folder of the row's path"
grep -q '^node     "Tool" state=0 selected' <<<"$(trees 2)" || fail "typing did not move the tree to Q:\\Apps\\Tool"
grep -q '"\.cache"' "$work/browse.log" && fail "a hidden folder is offered"
grep -q '^node " (T:)"' <<<"$(trees 3)" || fail "the arriving drive T: was not added"
grep -q '#32770' "$work/browse.log" && fail "a message box came up"
[ -f "$work/q/Apps/Tool/ExampleNotes.cmd" ] || fail "the files did not land in the chosen folder"
uninstall_product "$product"
[ ! -e "$work/q/Apps/Tool/ExampleNotes.cmd" ] || fail "the uninstaller left the program in the chosen folder"
convert_shots "$work/shots"
echo "folder-dialog: all checks passed"
