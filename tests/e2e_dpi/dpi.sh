#!/usr/bin/env bash
# The setup window at 96, 120, 144 and 192 dpi (the prefix's LogPixels), every
# page walked by uidriver.exe, Back from each of them included:
#
#   fits      on every page no static or button text needs more room than
#             its control has (expect-fits at the DPI)
#   usable    on every page and after every Back some control has the
#             focus, access keys are distinct and every button has a name;
#             the components' tree tells each node's check state
#   scales    at 144 and 192 dpi the window and every control are at least
#             1.4 and 1.9 times their size at 96 dpi
#
# Screenshots of every page go to WORK_DIR/shots/DPI.
#
# usage: dpi.sh WINE_RUN HARBEX_BUILD.exe UNINSTALLER.exe HARBEXSETUP.exe UIDRIVER.exe SOURCE_DIR WORK_DIR
set -euo pipefail

wine_run=$1 builder=$2 uninstaller=$3 engine=$4 driver=$5 here=$6 work=$7
# shellcheck source=../wine/e2e-lib.sh
. "$(dirname "$0")/../wine/e2e-lib.sh"

product="Harbex DPI Test"
title="Ulverin Tests $product 1.0 Setup"
identity_key='HKCU\Software\Ulverin Tests\DPI Identity'
desktop='HKCU\Control Panel\Desktop'

rm -rf "$work"
mkdir -p "$work/bin" "$work/project" "$work/shots"
cd "$work"
cp "$engine" "$driver" "$work/bin/"
cp "$here/project.toml" "$here/licence.rtf" "$here/readme.txt" "$work/project/"
(cd "$work/project" && "$wine_run" "$builder" -q "$(winpath "$work/project/project.toml")" \
    -o "$(winpath "$work")\\DpiTest.pkg" --uninstaller "$(winpath "$uninstaller")")
package=$(quoted "$(winpath "$work/DpiTest.pkg")")
setup=$(quoted "$(winpath "$work/bin/$(basename "$engine")")")

# The prefix's DPI goes back to what it was, whatever happens here.
saved_dpi=$(value_of "$desktop" LogPixels)
restore_dpi() {
  if [ -n "$saved_dpi" ]; then
    "$wine_run" reg add "$desktop" /v LogPixels /t REG_DWORD /d "$((saved_dpi))" /f >/dev/null 2>&1 || true
  else
    "$wine_run" reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true
  fi
}
trap restore_dpi EXIT

walk() {
  local dpi=$1 shots
  shots=$(quoted "$(winpath "$work/shots/$dpi")")
  mkdir -p "$work/shots/$dpi"
  "$wine_run" reg add "$desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  uninstall_product "$product"
  reg32 delete "$identity_key" /f >/dev/null || true
  page() {
    printf 'screenshot %s\nlist\nexpect-fits dpi=%s\nexpect-usable\n' "${shots%\"}\\\\$1.bmp\"" "$dpi"
  }
  back() { printf 'click "text=< Back"\nsleep 300\nlist\nexpect-usable\n'; }
  drive "walk-$dpi" <<UID
start $setup $package
wait-window caption="$title" timeout=90000
$(page 01-welcome)
click text=Readme
expect-text class=RichEdit20A "Harbex DPI Test\r\nA program that only tests the setup window at other DPIs.\r\n"
$(page 02-readme)
$(back)
click text=Advanced
expect-text "text=Proceed >" "&Proceed >"
$(page 03-folders)
click text=...[0]
wait-window caption="Application folder:"
$(page 04-folder-dialog)
key Escape
wait-window caption="$title"
expect-usable
$(back)
click text=Advanced
click "text=Proceed >"
sleep 300
$(page 05-file-types)
$(back)
click "text=Proceed >"
sleep 300
click "text=Proceed >"
sleep 300
$(page 06-components)
accessible class=SysTreeView32
click-node class=SysTreeView32 Documents
sleep 300
$(page 07-components-detail)
$(back)
click "text=Proceed >"
sleep 300
click "text=Proceed >"
sleep 300
$(page 08-licence)
$(back)
click text=Install
expect-text "text=I Accept" "I &Accept"
click "text=I Accept"
expect-text text=Name: "&Name:"
$(page 09-identity)
$(back)
click "text=I Accept"
expect-text text=Name: "&Name:"
type "Ada Lovelace"
click "text=Proceed >"
expect-text text=Done "&Done" timeout=120000
$(page 10-done)
key Enter
expect-exit 0
UID
  convert_shots "$work/shots/$dpi"
  # A screen reader hears the components and whether each is ticked.
  grep -q '^  child name="Program" role="outline item" .* checked' "$work/walk-$dpi.log" ||
    fail "the tree does not tell that Program is ticked at $dpi dpi"
  grep '^  child name="Documents"' "$work/walk-$dpi.log" | grep -qv ' checked' ||
    fail "the tree does not tell that Documents is not ticked at $dpi dpi"
}

# 96 dpi last: the pointer stays where that walk's last click was, on no
# control of a 96-dpi welcome screen, whose hint area the next test reads.
for dpi in 120 144 192 96; do walk "$dpi"; done

# The sizes of what each list showed, in order: the window's client area,
# then every visible control.
sizes() {
  awk '/^window caption=/ { match($0, /client=[0-9]+x[0-9]+/); print "window", substr($0, RSTART + 7, RLENGTH - 7) }
       /^  [A-Za-z0-9]+\[[0-9]+\] .* visible/ { match($0, /rect=-?[0-9]+,-?[0-9]+,[0-9]+x[0-9]+/);
         split(substr($0, RSTART + 5, RLENGTH - 5), r, /[,x]/); print $1, r[3] "x" r[4] }' "$1"
}
for dpi in 144 192; do
  # At least 1.4 times at 144 dpi (1.5 rounded), 1.9 at 192 (2 rounded).
  factor=$([ "$dpi" = 144 ] && echo 1.4 || echo 1.9)
  paste -d' ' <(sizes "$work/walk-96.log") <(sizes "$work/walk-$dpi.log") | awk -v f="$factor" -v dpi="$dpi" '
    $1 != $3 { print "FAIL: the pages differ at " dpi " dpi: " $1 " against " $3; bad = 1; exit }
    { split($2, a, "x"); split($4, b, "x");
      if (b[1] < int(a[1] * f) || b[2] < int(a[2] * f)) { print "FAIL: " $1 " is " $4 " at " dpi " dpi, " $2 " at 96"; bad = 1 } }
    END { exit bad }' || fail "the window does not scale at $dpi dpi"
  [ "$(sizes "$work/walk-96.log" | wc -l)" = "$(sizes "$work/walk-$dpi.log" | wc -l)" ] ||
    fail "the pages show other controls at $dpi dpi"
done

uninstall_product "$product"
reg32 delete "$identity_key" /f >/dev/null || true
echo "dpi: all checks passed"
