#!/usr/bin/env bash
# The sample built with rollback on, under Wine: release 1.2 installs; an
# update to 1.3 whose last installed file is damaged (given to the engine
# with /nocheck, so that the files phase meets it after replacing the files
# before it) is answered No and ends with 1603, and the prefix's files and
# registry are those of 1.2 again (the engine's "Setup" value aside), its
# program is 1.2's and its own uninstaller removes it. An update to 1.4, a
# large one, whose engine is killed in the middle of its files phase, is
# undone by the next run of the engine from the journal it left; the
# machine is 1.2's again (the killed engine's session folder aside). Once
# 1.2 is removed, a first installation of 1.4 killed the same way is undone
# by the next run too.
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
  if [ -n "${3:-}" ]; then sample_dir=$dir "$3"; fi
  # Each release's files newer than the last one's, so that the update
  # replaces them.
  find "$dir" -type f -exec touch -d "$2" {} +
  "$native/harbex-build" -q "$dir/example-notes.toml" -o "$work/setup-$1.exe" \
    --launcher "$bin/HarbexLauncher.exe" --engine "$bin/HarbexSetup.exe" --uninstaller "$bin/UnHarbex.exe" >/dev/null
  "$native/harbex-info" list "$work/setup-$1.exe" | grep -q 'rollback on' || fail "release $1 has no rollback"
}
release 1.2 2026-12-01
release 1.3 2026-12-02
# 1.4: forty files of incompressible bytes, so that its files phase lasts
# (about a third of a second under Wine); the run is watched every 20 ms.
big_count=40
mkdir -p "$work/big"
big=()
for n in $(seq -w 1 "$big_count"); do
  head -c 3000000 /dev/urandom >"$work/big/big$n.bin"
  big+=("\"data/big$n.bin\"")
done
(IFS=,; echo "${big[*]}") >"$work/big/list"
big_release() {
  cp "$work"/big/*.bin "$sample_dir/data/"
  sed -i "s|files = \[\"data/shopping.exnote\", \"data/todo.exnote\"\]|files = [\"data/shopping.exnote\", \"data/todo.exnote\", $(cat "$work/big/list")]|" \
    "$sample_dir/example-notes.toml"
  grep -q "big$big_count.bin" "$sample_dir/example-notes.toml" || fail "the sample's Samples folder is not where 1.4 adds to it"
}
release 1.4 2026-12-03 big_release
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

# The large update, its engine killed once it has written a few of its files.
"$wine_run" "$work/engine/HarbexSetup.exe" "$(winpath "$work/setup-1.4.exe")" /silent /noprompt \
  >"$work/cut.out" 2>"$work/cut.err" &
engine=$!
for _ in $(seq 1 6000); do
  written=$(find "$app/Samples" -name 'big*.bin' 2>/dev/null | wc -l)
  [ "$written" -ge 4 ] && break
  kill -0 "$engine" 2>/dev/null || break
  sleep 0.02
done
kill -0 "$engine" 2>/dev/null || { cat "$work/cut.err" >&2; fail "the large update ended before it could be cut"; }
[ -f "$app/Harbex.journal" ] || fail "the large update keeps no journal beside its log"
kill -9 "$engine"
wait "$engine" 2>/dev/null || true
cut=$(find "$app/Samples" -name 'big*.bin' | wc -l)
[ "$cut" -lt "$big_count" ] || fail "the large update had finished its files"
echo "large update: cut after $cut of its $big_count files"
# The killed engine's own session folder (hbxNNNN.tmp) stays in the
# temporary folder, which the comparison leaves out but for hbx-* folders.
# The next run: the damaged update again, which undoes the cut one first and
# then fails itself.
code=$(code_of "$work/engine/HarbexSetup.exe" "$(winpath "$work/setup-1.3.exe")" /silent /noprompt /nocheck)
[ "$code" = "$failed" ] || { cat "$work/run.err" >&2; fail "the run after the cut ended with $code, not 1603"; }
after=$(machine)
if [ "$after" != "$before" ]; then
  diff <(echo "$before") <(echo "$after") >&2 || true
  fail "the run after the cut did not give the machine back"
fi
echo "cut update: undone by the next run, release 1.2 as it was"

# Release 1.2 comes off by its own uninstaller, its log accepted.
uninstall_product "$product"
[ -z "$(value_of "$index" "$product")" ] || fail "release 1.2 was not removed"
[ ! -e "$app/ExampleNotes.cmd" ] || fail "the uninstaller left the program"

# A first installation, the large release's, its engine killed in the middle
# of its files phase: the next run of the engine (the damaged release, which
# then fails itself) finds the journal and leaves the machine as it was
# before the first installation, the application folder gone again.
cut_first_installation() {
  local before after engine written code
  # The engine's "Setup" value, which machine() leaves out, brings its keys
  # back with the next run.
  without_setup_keys() {
    grep -v -x -F -e '[HKEY_LOCAL_MACHINE\Software\Ulverin]' -e '[HKEY_LOCAL_MACHINE\Software\Ulverin\Harbex]' || true
  }
  before=$(machine | without_setup_keys)
  "$wine_run" "$work/engine/HarbexSetup.exe" "$(winpath "$work/setup-1.4.exe")" /silent /noprompt \
    >"$work/cut-first.out" 2>"$work/cut-first.err" &
  engine=$!
  for _ in $(seq 1 1200); do
    # No folder yet at first.
    written=$({ find "$app/Samples" -name 'big*.bin' 2>/dev/null || true; } | wc -l)
    [ "$written" -ge 4 ] && break
    kill -0 "$engine" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$engine" 2>/dev/null || { cat "$work/cut-first.err" >&2; fail "the first installation ended before it could be cut"; }
  [ -f "$app/Harbex.journal" ] || fail "the first installation keeps no journal beside its log"
  kill -9 "$engine"
  wait "$engine" 2>/dev/null || true
  code=$(code_of "$work/engine/HarbexSetup.exe" "$(winpath "$work/setup-1.3.exe")" /silent /noprompt /nocheck)
  [ "$code" = "$failed" ] || { cat "$work/run.err" >&2; fail "the run after the cut first installation ended with $code"; }
  after=$(machine | without_setup_keys)
  if [ "$after" != "$before" ]; then
    diff <(echo "$before") <(echo "$after") >&2 || true
    fail "the run after the cut first installation did not give the machine back"
  fi
  echo "cut first installation: undone by the next run, nothing left"
}
cut_first_installation
echo "rollback: all checks passed"
