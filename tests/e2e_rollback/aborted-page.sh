#!/usr/bin/env bash
# The aborted page of a transactional update under Wine, through the wizard
# and the UI driver: release 1.2 of the sample is installed; the update to
# 1.3, whose last stored file is damaged, is answered No and rolled back.
# When the user has changed a file the update wrote while the error prompt
# waits, the page names it, with the heading, in its list (read from the
# window), and no box says it; with nothing left the page is the plain
# aborted page. At 96 and 144 dpi; no text needs more room than its
# control. Screenshots of each page go to WORK_DIR/shots.
#
# usage: aborted-page.sh WINE_RUN WIN32_BIN_DIR SAMPLE_DIR WORK_DIR
set -euo pipefail

wine_run=$1 bin=$2 sample=$3 work=$4
driver=$work/bin/uidriver.exe
# shellcheck source=../wine/e2e-lib.sh
. "$(dirname "$0")/../wine/e2e-lib.sh"

product="Example Notes"
title="Ulverin Samples Example Notes 1.3 Setup"
heading="Setup could not undo these changes:"
index='HKLM\Software\Ulverin\Harbex'
desktop='HKCU\Control Panel\Desktop'
native=$bin/../../native/bin

rm -rf "$work"
mkdir -p "$work/bin" "$work/shots"
cp "$bin/HarbexSetup.exe" "$bin/uidriver.exe" "$work/bin/"
release() {
  local dir="$work/sample-$1"
  cp -r "$sample" "$dir"
  sed -i -e 's/^level = 9$/level = 9\nrollback = true/' -e "s/^version = \"1.2\"$/version = \"$1\"/" \
    "$dir/example-notes.toml"
  echo "rem release $1" >>"$dir/bin/ExampleNotes.cmd"
  echo "release$1" >>"$dir/data/words.txt"
  find "$dir" -type f -exec touch -d "$2" {} +
  "$native/harbex-build" -q "$dir/example-notes.toml" -o "$work/setup-$1.exe" \
    --launcher "$bin/HarbexLauncher.exe" --engine "$bin/HarbexSetup.exe" --uninstaller "$bin/UnHarbex.exe" >/dev/null
}
release 1.2 2026-12-01
release 1.3 2026-12-02
# The word list's stream, one byte changed in its middle.
offset=$("$native/harbex-info" list --json "$work/setup-1.3.exe" | python3 -c '
import json, sys
print(next(f["stored_offset"] for f in json.load(sys.stdin)["files"] if f["name"] == "words.txt"))')
python3 - "$work/setup-1.3.exe" $((offset + 30)) <<'PY'
import sys
with open(sys.argv[1], 'r+b') as f:
    f.seek(int(sys.argv[2]))
    b = f.read(1)
    f.seek(int(sys.argv[2]))
    f.write(bytes([b[0] ^ 0x01]))
PY

saved_dpi=$(value_of "$desktop" LogPixels)
restore() {
  if [ -n "$saved_dpi" ]; then
    "$wine_run" reg add "$desktop" /v LogPixels /t REG_DWORD /d "$((saved_dpi))" /f >/dev/null 2>&1 || true
  else
    "$wine_run" reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true
  fi
  uninstall_product "$product"
  # What a failed check left aside is not in the log the uninstaller reads.
  if [ -n "${app:-}" ]; then rm -f "$app"/*.hbx-rollback*; rmdir "$app" 2>/dev/null || true; fi
}
trap restore EXIT
# A test ended from outside still gives the prefix its DPI back.
trap 'exit 1' TERM INT

uninstall_product "$product"
"$wine_run" "$work/setup-1.2.exe" /silent /noprompt >/dev/null 2>&1 || fail "release 1.2 did not install"
app=$(unix_of "$(value_of "$index" "$product" | sed 's/\\[^\\]*$//')")
[ -f "$app/ExampleNotes.cmd" ] || fail "release 1.2 installed no program in $app"

# The update through the wizard, answered No at the damaged file; with
# leftover=yes the program file the update wrote is changed meanwhile.
aborted_update() {
  local dpi=$1 leftover=$2 name="aborted-$1-$2" line shot
  shot=$(quoted "$(winpath "$work/shots/$name.bmp")")
  "$wine_run" reg add "$desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  coproc DRIVER { "$wine_run" "$driver" - 2>&1; }
  # Bash forgets DRIVER once the driver has ended, maybe before its last
  # lines are read: the script keeps its own copies of the pipes.
  local pid=$DRIVER_PID to_driver from_driver
  exec {to_driver}>&"${DRIVER[1]}" {from_driver}<&"${DRIVER[0]}"
  send() { printf '%s\n' "$*" >&"$to_driver"; }
  await() {
    while IFS= read -r -t 120 line <&"$from_driver"; do
      line=${line%$'\r'}
      echo "$line" >>"$work/$name.log"
      case $line in
        FAIL* | "SCRIPT ERROR"*) cat "$work/$name.log" >&2; fail "the $name run failed" ;;
        $1) return 0 ;;
      esac
    done
    cat "$work/$name.log" >&2
    fail "the driver stopped answering in the $name run"
  }
  send start "$(quoted "$(winpath "$work/bin/HarbexSetup.exe")")" "$(quoted "$(winpath "$work/setup-1.3.exe")")" /nocheck
  send wait-window "caption=\"$title\"" timeout=90000
  send click text=Install
  send expect-text '"text=I Accept"' '"I &Accept"'
  send click '"text=I Accept"'
  send expect-text text=Name: '"&Name:"'
  send click '"text=Proceed >"'
  send read-msgbox timeout=120000
  await "msgbox icon=*"
  grep -q 'words.txt' "$work/$name.log" || { cat "$work/$name.log" >&2; fail "the $name run did not meet the damaged file"; }
  if [ "$leftover" = yes ]; then echo "rem changed by the user" >>"$app/ExampleNotes.cmd"; fi
  send answer-msgbox No
  send wait-window "caption=\"$title\""
  send expect-text text=OK OK timeout=60000
  send screenshot "$shot"
  send list
  send expect-fits dpi="$dpi"
  send windows
  send click text=OK
  send expect-exit 1603
  exec {to_driver}>&-
  [ -n "${DRIVER[1]:-}" ] && exec {DRIVER[1]}>&-
  await "PASSED"
  exec {from_driver}<&-
  wait "$pid" || fail "the $name run did not pass"
  local item="ExampleNotes.cmd (changed since the installation wrote it; kept, the previous file waits in "
  if [ "$leftover" = yes ]; then
    grep -q "^  Static\[[0-9]*\] .*text=\"$heading\" .* visible" "$work/$name.log" ||
      fail "the $name page shows no heading above its list"
    grep "^  Edit\[[0-9]*\] .* visible" "$work/$name.log" | grep -qF "$item" ||
      fail "the $name page does not list the changed program"
    [ "$(grep -c '^top-window' "$work/$name.log")" = 1 ] || fail "the $name page has a box beside it"
    # The user's file stays, and 1.2's waits where the item says: put back
    # for the next run.
    local saved
    saved=$(grep -o 'the previous file waits in [^"]*\.hbx-rollback[0-9]*' "$work/$name.log" | head -1 |
      sed 's/^the previous file waits in //; s/\\\\/\\/g')
    saved=$(unix_of "$saved")
    [ -f "$saved" ] || fail "the $name page names no file where 1.2's program waits"
    mv -f "$saved" "$app/ExampleNotes.cmd"
  else
    if grep -q "text=\"$heading\" .* visible" "$work/$name.log"; then fail "the $name page shows a heading with nothing left"; fi
  fi
  tail -1 "$app/ExampleNotes.cmd" | grep -q 'release 1.2' || fail "after the $name run the program is not release 1.2's"
  if compgen -G "$app/*.hbx-rollback*" >/dev/null; then fail "the $name run left files aside in $app"; fi
}

# 96 dpi first: the first window of a Wine session fixes the system's own
# DPI (its icons, its metrics) for every program after it, other tests' too.
for dpi in 96 144; do
  for leftover in yes no; do aborted_update "$dpi" "$leftover"; done
done
convert_shots "$work/shots"
echo "aborted page: all checks passed"
