#!/usr/bin/env bash
# The wizard's pages through the real program under Wine, driven by
# uidriver.exe as a user drives them:
#
#   decline   the licence is shown formatted from its RTF file and declined:
#             exit 1602, nothing installed
#   accept    the backdrop stands behind the setup window, which keeps the
#             activation when the backdrop is clicked; the licence is
#             accepted, a name typed on the identity page, the run completes:
#             the registry holds the name and the log its line
#   again     a second session shows the typed name again
#   remove    the uninstaller removes the product and the name's value
#
# Screenshots of every page go to WORK_DIR/shots.
#
# usage: wizard.sh WINE_RUN HARBEX_BUILD.exe UNINSTALLER.exe HARBEXSETUP.exe UIDRIVER.exe SOURCE_DIR WORK_DIR
set -euo pipefail

wine_run=$1 builder=$2 uninstaller=$3 engine=$4 driver=$5 here=$6 work=$7
# shellcheck source=../wine/e2e-lib.sh
. "$(dirname "$0")/../wine/e2e-lib.sh"

product="Harbex Wizard Test"
title="Ulverin Tests $product 3.0 Setup"
identity_key='HKCU\Software\Ulverin Tests\Wizard Identity'

rm -rf "$work"
mkdir -p "$work/bin" "$work/project" "$work/shots"
cd "$work"
# The engine deletes its own file at the end, so it runs from a copy.
cp "$engine" "$driver" "$work/bin/"
cp "$here/project.toml" "$here/licence.rtf" "$here/readme.txt" "$work/project/"
(cd "$work/project" && "$wine_run" "$builder" -q "$(winpath "$work/project/project.toml")" \
    -o "$(winpath "$work")\\WizardTest.pkg" --uninstaller "$(winpath "$uninstaller")")
package=$(quoted "$(winpath "$work/WizardTest.pkg")")
setup=$(quoted "$(winpath "$work/bin/$(basename "$engine")")")
shot() { quoted "$(winpath "$work/shots")\\$1.bmp"; }

# An installation left by an interrupted run goes first.
uninstall_product "$product"
reg32 delete "$identity_key" /f >/dev/null || true

# ------------------------------------------------------------ decline
drive decline <<UID
start $setup $package
wait-window caption="$title" timeout=90000
screenshot $(shot welcome)
click text=Install
expect-text text="I Accept" "I &Accept"
expect-format class=RichEdit20A "Licence agreement of Harbex Wizard Test" bold
expect-format class=RichEdit20A "There is no warranty of any kind." italic
expect-format class=RichEdit20A "You may install" plain
screenshot $(shot licence)
click "text=I Decline"
expect-exit 1602
UID
[ -z "$(value_of 'HKLM\Software\Ulverin\Harbex' "$product")" ] || fail "declining installed the product"
if key_exists "$identity_key"; then fail "declining wrote the identity key"; fi

# ------------------------------------------------------------ accept
drive accept <<UID
start $setup $package
wait-window caption="$title" timeout=90000
expect-foreground caption="$title"
windows
# The backdrop's title label, clicked where no setup window covers it.
wait-window class=HarbexForm caption=""
click text="$product" activate=no
expect-foreground caption="$title"
screenshot $(shot backdrop)
wait-window caption="$title"
click text=Readme
expect-text class=RichEdit20A "Harbex Wizard Test\r\nA program that only tests the wizard.\r\n"
screenshot $(shot readme)
click "text=< Back"
click text=Install
click "text=I Accept"
expect-text text=Name: "&Name:"
type "Ada Lovelace"
key alt+C
type "Ulverin"
screenshot $(shot identity)
click "text=Proceed >"
expect-text text=Done "&Done" timeout=120000
screenshot $(shot done)
click text=Done
expect-exit 0
UID
# The setup window stands above the backdrop.
grep -A1 "^top-window class=HarbexForm caption=\"$title\"" "$work/accept.log" |
  grep -q '^top-window class=HarbexForm caption=""' || fail "the backdrop is not behind the setup window"
[ "$(value_of "$identity_key" Name)" = "Ada Lovelace" ] || fail "the name is not in the registry"
[ "$(value_of "$identity_key" Company)" = "Ulverin" ] || fail "the company is not in the registry"
log=$(value_of 'HKLM\Software\Ulverin\Harbex' "$product")
[ -n "$log" ] || fail "the installation index names no log"
log_unix=$("$wine_run" winepath -u "$log" 2>/dev/null | tr -d '\r')
grep -qaF "HKEY_CURRENT_USER\\Software\\Ulverin Tests\\Wizard Identity"$'\t'"Name" "$log_unix" ||
  fail "the log has no line for the name"

# ------------------------------------------------------------ again
drive again <<UID
start $setup $package
wait-window caption="$title" timeout=90000
click text=Install
click "text=I Accept"
expect-text class=Edit[1] "Ada Lovelace"
expect-text class=Edit[2] "Ulverin"
click "text=Abort"
expect-exit 1602
UID

# ------------------------------------------------------------ remove
"$wine_run" 'C:\windows\UnHarbex.exe' "$log" /silent >/dev/null 2>&1 || true
[ -z "$(value_of "$identity_key" Name)" ] || fail "the uninstaller left the name"
[ -z "$(value_of 'HKLM\Software\Ulverin\Harbex' "$product")" ] || fail "the uninstaller left the product"

convert_shots "$work/shots"
echo "wizard: all checks passed"
