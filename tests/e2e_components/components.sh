#!/usr/bin/env bash
# The components and advanced pages of the sample product through the real
# program under Wine, driven by uidriver.exe as a user drives them:
#
#   choose    Components: the optional sample notes unticked (their required
#             dictionary goes with them), the extra sounds ticked; installed:
#             only the chosen components' files, the log's marks to match
#   again     a second session shows that choice, and the extra sounds,
#             unticked there, get the red cross
#   advanced  after a removal, Advanced: another application folder typed,
#             the file type unticked, the detail nodes shown; installed into
#             the typed folder, which the log and the uninstall entry name,
#             and the file type not registered
#
# Screenshots of the pages go to WORK_DIR/shots.
#
# usage: components.sh WINE_RUN HARBEX_BUILD.exe UNINSTALLER.exe HARBEXSETUP.exe UIDRIVER.exe SAMPLE_DIR WORK_DIR
set -euo pipefail

wine_run=$1 builder=$2 uninstaller=$3 engine=$4 driver=$5 sample=$6 work=$7
# shellcheck source=../wine/e2e-lib.sh
. "$(dirname "$0")/../wine/e2e-lib.sh"

product="Example Notes"
title="Ulverin Samples $product 1.2 Setup"
index='HKLM\Software\Ulverin\Harbex'

rm -rf "$work"
mkdir -p "$work/bin" "$work/shots"
cd "$work"
cp "$engine" "$driver" "$work/bin/"
(cd "$sample" && "$wine_run" "$builder" -q "$(winpath "$sample/example-notes.toml")" \
    -o "$(winpath "$work")\\ExampleNotes.pkg" --uninstaller "$(winpath "$uninstaller")")
package=$(quoted "$(winpath "$work/ExampleNotes.pkg")")
setup=$(quoted "$(winpath "$work/bin/$(basename "$engine")")")
shot() { quoted "$(winpath "$work/shots")\\$1.bmp"; }

program_files=$("$wine_run" 'C:\windows\syswow64\cmd.exe' /c 'echo %ProgramFiles%' 2>/dev/null | tr -d '\r')
app_unix=$(unix_of "$program_files\\$product")
typed='C:\Typed Notes'
typed_unix=$(unix_of "$typed")

uninstall_product "$product"
rm -rf "$typed_unix"

# The pages after the components page: licence and identity, then the run.
finish_install() {
  cat <<UID
click "text=I Accept"
expect-text text=Name: "&Name:"
type "Component Tester"
click "text=Proceed >"
expect-text text=Done "&Done" timeout=120000
click text=Done
expect-exit 0
UID
}


# ------------------------------------------------------------ choose
{ cat <<UID
start $setup $package
wait-window caption="$title" timeout=90000
click text=Components
tree class=SysTreeView32
click-node class=SysTreeView32 "Samples" part=state
click-node class=SysTreeView32 "Extra sounds" part=state button=right
click-node class=SysTreeView32 "Dictionary" part=label
expect-text class=Edit[0] "The word list of the spelling check. Required by the sample notes."
tree class=SysTreeView32
screenshot $(shot components)
click "text=Proceed >"
UID
finish_install; } | drive choose
grep -A3 '^> tree' "$work/choose.log" | grep -q 'node "Dictionary" state=4' || fail "the dictionary was not required at first"
tail_tree=$(awk '/^> tree/ { n++ } n == 2' "$work/choose.log")
grep -q 'node "Samples" state=1' <<<"$tail_tree" || fail "the samples were not unticked"
grep -q 'node "Dictionary" state=1' <<<"$tail_tree" || fail "the dictionary stayed required"
grep -q 'node "Extra sounds" state=2' <<<"$tail_tree" || fail "a right click on the box did not tick the extra sounds"
[ -f "$app_unix/ExampleNotes.cmd" ] || fail "the program is missing"
[ -f "$app_unix/Data/bell.txt" ] || fail "the extra sounds are missing"
[ ! -e "$app_unix/Samples/shopping.exnote" ] || fail "the unticked samples were installed"
[ ! -e "$app_unix/Dictionary/words.txt" ] || fail "the dictionary was installed though nothing required it"
log_unix=$(unix_of "$(value_of "$index" "$product")")
marks=$(tr -d '\r' <"$log_unix" | awk '/^Program$/ { p = 1 } p && n < 8 { print; n++ }')
expected=$'Program\nS\nSamples\n\nDictionary\n\nExtra sounds\nS'
[ "$marks" = "$expected" ] || fail "the log's component marks are $(printf '%q' "$marks")"

# ------------------------------------------------------------ again
drive again <<UID
start $setup $package
wait-window caption="$title" timeout=90000
click text=Components
click-node class=SysTreeView32 "Extra sounds" part=state
tree class=SysTreeView32
screenshot $(shot components-again)
click "text=Abort"
expect-exit 1602
UID
grep -q 'node "Samples" state=1' "$work/again.log" || fail "the second session did not keep the samples unticked"
grep -q 'node "Extra sounds" state=5' "$work/again.log" || fail "no red cross for the unticked extra sounds"

# ------------------------------------------------------------ advanced
uninstall_product "$product"
{ cat <<UID
start $setup $package
wait-window caption="$title" timeout=90000
click text=Advanced
expect-text text="Application folder:" "&Application folder:"
key Home
key shift+End
type "$typed\\\\"
screenshot $(shot folders)
click "text=Proceed >"
expect-text text="Register these file types:" "Register these file types:"
screenshot $(shot file-types)
click "text=.exnote -> Example Notes document (open)"
click "text=Proceed >"
tree class=SysTreeView32
click "text=Show folders and files"
tree class=SysTreeView32
screenshot $(shot components-detail)
click "text=Proceed >"
UID
finish_install; } | drive advanced
grep -q 'node "Program" state=4' "$work/advanced.log" || fail "the fixed program was not shown on the advanced page"
grep -q "node  *\"ExampleNotes.cmd\" state=0" "$work/advanced.log" ||
  fail "the detail nodes did not show the program's file"
[ -f "$typed_unix/ExampleNotes.cmd" ] || fail "the files did not land in the typed folder"
[ ! -e "$app_unix/ExampleNotes.cmd" ] || fail "the files landed in the default folder"
log=$(value_of "$index" "$product")
[ "${log,,}" = "${typed,,}\\harbex.log" ] || fail "the index names the log $log"
uninstall=$(value_of "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product" UninstallString)
case ${uninstall,,} in *"${typed,,}\\harbex.log"*) ;; *) fail "the uninstall entry names $uninstall" ;; esac
if key_exists 'HKCR\.exnote'; then fail "the unticked file type was registered"; fi

uninstall_product "$product"
[ ! -e "$typed_unix/ExampleNotes.cmd" ] || fail "the uninstaller left the program in the typed folder"
convert_shots "$work/shots"
echo "components: all checks passed"
