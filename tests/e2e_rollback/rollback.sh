#!/usr/bin/env bash
# The sample built with rollback on, under Wine: release 1.2 installs; an
# update to 1.3 whose last installed file is damaged (given to the engine
# with /nocheck, so that the files phase meets it after replacing the files
# before it) is answered No and ends with 1603, and the prefix's files and
# registry are those of 1.2 again (the engine's "Setup" value aside), its
# program is 1.2's and its own uninstaller removes it.
#
# Exit codes arrive as their low byte: 1603 as 67.
#
# usage: rollback.sh WINE_RUN WIN32_BIN_DIR SAMPLE_DIR WORK_DIR
set -euo pipefail

wine_run=$1 bin=$2 sample=$3 work=$4
driver=none
# shellcheck source=../wine/e2e-lib.sh
. "$(dirname "$0")/../wine/e2e-lib.sh"

readonly failed=67
product="Example Notes"
index='HKLM\Software\Ulverin\Harbex'
native=$bin/../../native/bin
[ -x "$native/harbex-build" ] && [ -x "$native/harbex-info" ] || fail "no native tools in $native"

rm -rf "$work"
mkdir -p "$work/engine"
cp "$bin/HarbexSetup.exe" "$work/engine/"
# release VERSION DATE: the sample with rollback on, its program and word list
# marked with the version.
release() {
  local dir="$work/sample-$1"
  cp -r "$sample" "$dir"
  sed -i -e 's/^level = 9$/level = 9\nrollback = true/' -e "s/^version = \"1.2\"$/version = \"$1\"/" \
    "$dir/example-notes.toml"
  grep -q '^rollback = true$' "$dir/example-notes.toml" || fail "the sample's project has no [package] level line"
  echo "rem release $1" >>"$dir/bin/ExampleNotes.cmd"
  echo "release$1" >>"$dir/data/words.txt"
  # Each release's files newer than the last one's, so that the update
  # replaces them.
  find "$dir" -type f -exec touch -d "$2" {} +
  "$native/harbex-build" -q "$dir/example-notes.toml" -o "$work/setup-$1.exe" \
    --launcher "$bin/HarbexLauncher.exe" --engine "$bin/HarbexSetup.exe" --uninstaller "$bin/UnHarbex.exe" >/dev/null
  "$native/harbex-info" list "$work/setup-$1.exe" | grep -q 'rollback on' || fail "release $1 has no rollback"
}
release 1.2 2026-12-01
release 1.3 2026-12-02
# The word list's stream, one byte changed in its middle.
offset=$("$native/harbex-info" list --json "$work/setup-1.3.exe" | python3 -c '
import json, sys
doc = json.load(sys.stdin)
print(next(f["stored_offset"] for f in doc["files"] if f["name"] == "words.txt"))')
python3 - "$work/setup-1.3.exe" $((offset + 30)) <<'PY'
import sys
path, at = sys.argv[1], int(sys.argv[2])
with open(path, 'r+b') as f:
    f.seek(at)
    b = f.read(1)
    f.seek(at)
    f.write(bytes([b[0] ^ 0x01]))
PY

drive_c=$(unix_of 'C:\')
machine() {
  # Other tests use the temporary folders meanwhile: only the launcher's
  # private folders there (hbx-*) count.
  (cd "$drive_c" && find . -type f -printf 'file %P %s %T@\n' -o -type d -printf 'folder %P\n') |
    awk '{ n = split(tolower($2), part, "/") }
         part[1] == "users" && part[3] == "temp" && part[4] !~ /^hbx-/ { next }
         part[1] == "windows" && part[2] == "temp" && part[3] !~ /^hbx-/ { next }
         { print }' | sort
  for root in 'HKLM\Software' 'HKCU\Software'; do
    rm -f "$work/export.reg"
    "$wine_run" 'C:\windows\syswow64\reg.exe' export "$root" "$(winpath "$work/export.reg")" /y >/dev/null 2>&1 ||
      fail "the registry under $root could not be exported"
    # Wine's own keys (its desktop's settings) change with any program run.
    iconv -f UTF-16LE -t UTF-8 "$work/export.reg" | tr -d '\r' | grep -v -e '^"Setup"=' -e '^$' |
      awk '/^\[/ { wine = index($0, "[HKEY_CURRENT_USER\\Software\\Wine") == 1 } !wine'
  done
}
code_of() { set +e; "$wine_run" "$@" >"$work/run.out" 2>"$work/run.err"; echo $?; set -e; }

uninstall_product "$product"
code=$(code_of "$work/setup-1.2.exe" /silent /noprompt)
[ "$code" = 0 ] || { cat "$work/run.err" >&2; fail "release 1.2 ended with $code"; }
app=$(unix_of "$(value_of "$index" "$product" | sed 's/\\[^\\]*$//')")
[ -f "$app/ExampleNotes.cmd" ] || fail "release 1.2 installed no program in $app"
before=$(machine)

code=$(code_of "$work/engine/HarbexSetup.exe" "$(winpath "$work/setup-1.3.exe")" /silent /noprompt /nocheck)
[ "$code" = "$failed" ] || { cat "$work/run.err" >&2; fail "the damaged update ended with $code, not 1603"; }
grep -q 'words.txt.*answered No' "$work/setup-1.3.exe.noprompt.log" ||
  { cat "$work/setup-1.3.exe.noprompt.log" >&2; fail "the update did not meet the damaged word list"; }
after=$(machine)
if [ "$after" != "$before" ]; then
  diff <(echo "$before") <(echo "$after") >&2 || true
  fail "the failed update did not give the machine back"
fi
tail -1 "$app/ExampleNotes.cmd" | grep -q 'release 1.2' || fail "the program is not release 1.2's"
echo "update: 1603, release 1.2 as it was"

# Release 1.2 comes off by its own uninstaller, its log accepted.
uninstall_product "$product"
[ -z "$(value_of "$index" "$product")" ] || fail "release 1.2 was not removed"
[ ! -e "$app/ExampleNotes.cmd" ] || fail "the uninstaller left the program"
echo "rollback: all checks passed"
