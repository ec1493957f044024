#!/usr/bin/env bash
# What a deployment script does with setup.exe of the sample, under Wine:
#
#   entry       /silent: the uninstall entry holds every value deployment
#               tools read, its size that of the installed files; its
#               QuietUninstallString removes the product, exit 0, no window
#   S           /S is /silent: installed without the wizard
#   dir         /silent "/dir=C:\Custom Notes" "/components=Extra sounds":
#               installed there, with that component and not the default
#               ones; the entry names the folder
#   wizard      the same options interactively: the wizard starts with them
#   bad-dir     /dir= on a drive that does not exist: 1603, nothing done
#   bad-name    /components= with a name the sample lacks: 1639, nothing done
#   unknown     an unknown option: 1639 with the option named and the list
#               of options, in a box or on the error stream with /noprompt
#   help        /?: the list, exit 0; interactively, a /dir= that cannot be
#               used is said in a box, and the wizard never opens
#
# Screenshots of the boxes go to WORK_DIR/shots.
#
# usage: deploy.sh WINE_RUN HARBEX_BUILD.exe UIDRIVER.exe SAMPLE_DIR WORK_DIR
set -euo pipefail

wine_run=$1 builder=$2 driver=$3 sample=$4 work=$5
# shellcheck source=../wine/e2e-lib.sh
. "$(dirname "$0")/../wine/e2e-lib.sh"

product="Example Notes"
index='HKLM\Software\Ulverin\Harbex'
entry="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"

rm -rf "$work"
mkdir -p "$work/bin" "$work/download" "$work/shots"
cd "$work"
cp "$driver" "$work/bin/"
(cd "$sample" && "$wine_run" "$builder" -q "$(winpath "$sample/example-notes.toml")" \
    -o "$(winpath "$work/download")\\setup.exe")
setup=$(quoted "$(winpath "$work/download/setup.exe")")
shot() { quoted "$(winpath "$work/shots")\\$1.bmp"; }
program_files=$("$wine_run" 'C:\windows\syswow64\cmd.exe' /c 'echo %ProgramFiles%' 2>/dev/null | tr -d '\r')
app="$program_files\\$product"
installed() { [ -n "$(value_of "$index" "$product")" ]; }
uninstall_product "$product"
installed && fail "the product is still installed from an earlier run"

# ------------------------------------------------------------ entry
drive entry <<UID
start $setup /silent
expect-exit 0 timeout=120000
UID
installed || fail "/silent installed nothing"
expect_value() {
  local actual
  actual=$(value_of "$entry" "$1")
  [ "$actual" = "$2" ] || fail "$1 is \"$actual\", not \"$2\""
}
log=$(value_of "$index" "$product")
expect_value DisplayName "Ulverin Samples $product 1.2"
expect_value UninstallString "C:\\windows\\UnHarbex.exe \"$log\""
expect_value QuietUninstallString "C:\\windows\\UnHarbex.exe \"$log\" /silent /noprompt"
expect_value DisplayVersion "1.2"
expect_value Publisher "Ulverin Samples"
expect_value URLInfoAbout "https://samples.example.org/notes"
expect_value InstallLocation "$app"
# The sample names no icon: the uninstaller's.
expect_value DisplayIcon 'C:\windows\UnHarbex.exe'
expect_value NoModify 0x1
expect_value NoRepair 0x1
# The files the log lists in the application folder, against the estimate.
app_unix=$(unix_of "$app")
bytes=$(find "$app_unix" -type f ! -iname 'Harbex*.log' -printf '%s\n' | awk '{ s += $1 } END { print s }')
kb=$(( $(value_of "$entry" EstimatedSize) ))
awk -v kb="$kb" -v bytes="$bytes" 'BEGIN { d = kb * 1024 - bytes; if (d < 0) d = -d; exit !(bytes > 0 && d <= bytes * 0.05) }' ||
  fail "EstimatedSize $kb KB is not the installed $bytes bytes"

# The quiet removal, run as a deployment tool runs it: no window, exit 0.
quiet=$(value_of "$entry" QuietUninstallString)
program=${quiet%% \"*}
drive quiet <<UID
start $(quoted "$program") $(quoted "$log") /silent /noprompt
windows
expect-exit 0 timeout=60000
UID
grep -q 'top-window' "$work/quiet.log" && { cat "$work/quiet.log" >&2; fail "the quiet removal showed a window"; }
installed && fail "the quiet removal left the product in the index"
key_exists "$entry" && fail "the quiet removal left the uninstall entry"
[ -e "$app_unix" ] && fail "the quiet removal left $app_unix"

# ------------------------------------------------------------ S
drive S <<UID
start $setup /S
expect-exit 0 timeout=120000
UID
installed || fail "/S installed nothing"
uninstall_product "$product"

# ------------------------------------------------------------ dir
custom='C:\Custom Notes'
drive dir <<UID
start $setup /silent $(quoted "/dir=$custom") "/components=Extra sounds"
expect-exit 0 timeout=120000
UID
custom_unix=$(unix_of "$custom")
expect_value InstallLocation "$custom"
[ "$(value_of "$index" "$product")" = "$custom\\Harbex.log" ] || fail "the log is not in $custom"
[ -f "$custom_unix/ExampleNotes.cmd" ] || fail "the program is not in $custom"
[ -f "$custom_unix/Data/bell.txt" ] || fail "the extra sounds chosen were not installed"
[ -e "$custom_unix/Samples" ] && fail "the samples, not chosen, were installed"
[ -e "$custom_unix/Dictionary" ] && fail "the dictionary, required only by the samples, was installed"
[ -e "$app_unix" ] && fail "the package's own folder was made"
uninstall_product "$product"

# ------------------------------------------------------------ wizard
title="Ulverin Samples $product 1.2 Setup"
drive wizard <<UID
start $setup $(quoted "/dir=$custom") "/components=Extra sounds"
wait-window caption="$title" timeout=90000
click text=Components
tree class=SysTreeView32
screenshot $(shot wizard-components)
click "text=Abort"
expect-exit 1602
start $setup $(quoted "/dir=$custom")
wait-window caption="$title" timeout=90000
click text=Advanced
expect-text text="Application folder:" "&Application folder:"
list
screenshot $(shot wizard-folders)
click "text=Abort"
expect-exit 1602
UID
grep -q 'node "Samples" state=1' "$work/wizard.log" || fail "the wizard showed the samples ticked"
grep -q 'node "Extra sounds" state=2' "$work/wizard.log" || fail "the wizard did not show the extra sounds ticked"
grep -qF 'text="C:\\Custom Notes"' "$work/wizard.log" || fail "the wizard did not show the folder given"
installed && fail "leaving the wizard installed the product"

# ------------------------------------------------------------ bad-dir, bad-name
for case in 'bad-dir|/dir=Q:\Nowhere\Notes|1603|cannot be used: there is no drive Q:' \
            'bad-name|/components=Samples,Sound|1639|The component "Sound" named by /components= is not in this package'; do
  IFS='|' read -r name option code said <<<"$case"
  drive "$name" <<UID
start $setup /silent /noprompt $(quoted "$option")
expect-exit $code timeout=120000
UID
  grep -qF "$said" "$work/download/setup.exe.noprompt.log" ||
    { cat "$work/download/setup.exe.noprompt.log" >&2; fail "$name: the report does not say \"$said\""; }
  installed && fail "$name installed the product"
done

# ------------------------------------------------------------ unknown, help
drive unknown <<UID
start $setup /silent /frobnicate
read-msgbox
screenshot $(shot unknown)
answer-msgbox OK
expect-exit 1639
start $setup /frobnicate /noprompt
expect-exit 1639
start $setup "/dir=Q:\Nowhere"
read-msgbox
screenshot $(shot bad-dir)
answer-msgbox OK
expect-exit 1603
start $setup /?
read-msgbox
screenshot $(shot help)
answer-msgbox OK
expect-exit 0
UID
grep -q 'Unknown option /frobnicate\.' "$work/unknown.log" || { cat "$work/unknown.log" >&2; fail "the box does not name the option"; }
tr -d '\r' <"$work/unknown.log" | grep -q '^error: Unknown option /frobnicate\.$' || fail "/noprompt wrote no error line"
[ "$(grep -c '/components=NAME,NAME' "$work/unknown.log")" -ge 3 ] || fail "the options are not listed each time"
grep -q 'The folder \\"Q:\\\\Nowhere\\" cannot be used' "$work/unknown.log" || fail "the folder's refusal is not in a box"
installed && fail "an unknown option installed the product"
convert_shots "$work/shots"
echo "deploy: all checks passed"
