#!/usr/bin/env bash
# The real program's welcome screen under Wine: builds the sample package,
# drives the program through welcome.uid.in, checks the places of the
# window's controls, and that the session left nothing in the temporary
# folder.
#
# usage: welcome.sh WINE_RUN HARBEX_BUILD.exe UNINSTALLER.exe HARBEXSETUP.exe UIDRIVER.exe SAMPLE_DIR WORK_DIR
set -euo pipefail

wine_run=$1 builder=$2 uninstaller=$3 engine=$4 driver=$5 sample=$6 work=$7
here=$(cd "$(dirname "$0")" && pwd)
winpath() { echo "Z:$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" | tr / '\\'; }

rm -rf "$work"
mkdir -p "$work/bin"
# The engine schedules (under Wine: performs) the deletion of its own file
# at the end, so it runs from a copy, beside the driver that starts it.
cp "$engine" "$driver" "$work/bin/"

(cd "$sample" && "$wine_run" "$builder" -q "$(winpath "$sample/example-notes.toml")" \
    -o "$(winpath "$work")\\ExampleNotes.pkg" --uninstaller "$(winpath "$uninstaller")")

package=$(winpath "$work/ExampleNotes.pkg")
sed "s|@PACKAGE@|${package//\\/\\\\}|" "$here/welcome.uid.in" >"$work/welcome.uid"

# The session's own temporary folder, as the prefix gives it to programs.
temp=$("$wine_run" cmd /c echo %TEMP% | tr -d '\r')
temp_unix=$("$wine_run" winepath -u "$temp" 2>/dev/null | tr -d '\r')
before=$(ls "$temp_unix" 2>/dev/null | grep -ci '^hbx' || true)

"$wine_run" "$work/bin/$(basename "$driver")" "$(winpath "$work/welcome.uid")" | tee "$work/driver.log"
grep -q '^PASSED' "$work/driver.log"

# Every button of the welcome screen in its slot, 35 pixels apart.
for expected in '"&Install" rect=49,126,200x29 visible enabled focused default' \
                '"&Readme" rect=49,161,200x29 visible' \
                '"&Components" rect=49,196,200x29 visible' \
                '"&Advanced" rect=49,231,200x29 visible' \
                '"E&xit" rect=49,266,200x29 visible' \
                '"< &Back" rect=49,266,106x29 hidden' \
                '"&Proceed >" rect=287,266,106x29 hidden' \
                'text="" rect=259,126,246x134 visible' \
                '"Welcome to the setup of " rect=7,7,'; do
  grep -qF -- "$expected" "$work/driver.log" || { echo "FAIL: no control $expected" >&2; exit 1; }
done

after=$(ls "$temp_unix" 2>/dev/null | grep -ci '^hbx' || true)
if [ "$after" -gt "$before" ]; then
  echo "FAIL: the session left its folder in $temp_unix:" >&2
  ls -la "$temp_unix" >&2
  exit 1
fi
echo "welcome: all checks passed"
