#!/usr/bin/env bash
# The sample's setup.exe as a download can spoil it, through the real
# programs under Wine:
#
#   whole    installs (0) and comes off again: the baseline of what follows
#   cut      cut at a quarter, a half and three quarters of its setup data
#            and one byte short: 1603, the prefix's files and registry as
#            they were (the engine's "Setup" value aside), one error line
#   changed  one byte changed inside the program, the sound and the
#            uninstaller: the same; a cut given to the engine with /nocheck
#            is still refused; one byte changed inside the engine that
#            setup.exe carries deflated: 1603 with the launcher's message,
#            before anything is written (the temporary folder included)
#
# Exit codes arrive as their low byte: 1603 as 67.
#
# usage: integrity.sh WINE_RUN WIN32_BIN_DIR SAMPLE_DIR WORK_DIR
set -euo pipefail

wine_run=$1 bin=$2 sample=$3 work=$4
driver=none
# shellcheck source=../wine/e2e-lib.sh
. "$(dirname "$0")/../wine/e2e-lib.sh"

readonly failed=67
product="Example Notes"
index='HKLM\Software\Ulverin\Harbex'
# The native tools of the build tree (build/native beside build/win32).
native=$bin/../../native/bin
[ -x "$native/harbex-build" ] && [ -x "$native/harbex-info" ] || fail "no native tools in $native"

rm -rf "$work"
mkdir -p "$work/download" "$work/engine"
cp "$bin/HarbexSetup.exe" "$work/engine/"
"$native/harbex-build" -q "$sample/example-notes.toml" -o "$work/setup.exe" \
  --launcher "$bin/HarbexLauncher.exe" --engine "$bin/HarbexSetup.exe" --uninstaller "$bin/UnHarbex.exe" >/dev/null
"$native/harbex-info" list --json "$work/setup.exe" >"$work/list.json"
# The setup data's place, and each stored file's by name.
place() {
  python3 - "$work/list.json" "$1" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
if sys.argv[2] == "data":
    print(doc["data_offset"])
elif sys.argv[2] == "engine":
    launcher = doc["launcher"]
    print(launcher["engine_offset"] + launcher["engine_stored_size"] // 2)
else:
    print(next(f["stored_offset"] for f in doc["files"] if f["name"] == sys.argv[2]))
PY
}
size=$(stat -c %s "$work/setup.exe")
data=$(place data)

drive_c=$(unix_of 'C:\')
[ -d "$drive_c" ] || fail "no drive C: in the prefix"
# Every file with its size and time, every folder (whose times change with
# the temporary folders the launcher makes and removes), and the 32-bit
# registry's software keys without the engine's own "Setup" value (and the
# keys that hold it, which it makes when the uninstaller removed them).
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
      awk '/^\[/ { wine = index($0, "[HKEY_CURRENT_USER\\Software\\Wine") == 1 } !wine' |
      grep -v -x -F -e '[HKEY_LOCAL_MACHINE\Software\Ulverin]' -e '[HKEY_LOCAL_MACHINE\Software\Ulverin\Harbex]'
  done
}

run() {  # NAME PROGRAM ARGS... : the exit code's low byte
  local name=$1; shift
  set +e
  "$wine_run" "$@" >"$work/$name.out" 2>"$work/$name.err"
  local code=$?
  set -e
  echo "$code"
}

# ------------------------------------------------------------ whole
uninstall_product "$product"
code=$(run whole "$work/setup.exe" /silent /noprompt)
[ "$code" = 0 ] || { cat "$work/whole.err" >&2; fail "the whole setup.exe ended with $code"; }
[ -n "$(value_of "$index" "$product")" ] || fail "the whole setup.exe installed nothing"
uninstall_product "$product"
[ -z "$(value_of "$index" "$product")" ] || fail "the sample did not come off"

# ------------------------------------------------------------ cut, changed
spoil() {  # NAME HOW ARG [ENGINE_OPTION]: writes the spoilt copy and runs it
  local name=$1 how=$2 arg=$3 option=${4:-}
  local file="$work/download/$name.exe"
  case $how in
    cut) head -c "$arg" "$work/setup.exe" >"$file" ;;
    change)
      cp "$work/setup.exe" "$file"
      python3 - "$file" "$arg" <<'PY'
import sys
path, at = sys.argv[1], int(sys.argv[2])
with open(path, 'r+b') as f:
    f.seek(at)
    b = f.read(1)
    f.seek(at)
    f.write(bytes([b[0] ^ 0x01]))
PY
      ;;
  esac
  local before after code
  before=$(machine)
  if [ -n "$option" ]; then
    # The engine itself, given the option (a copy: it goes at the restart).
    code=$(run "$name" "$work/engine/HarbexSetup.exe" "$(winpath "$file")" /silent /noprompt "$option")
  else
    code=$(run "$name" "$file" /silent /noprompt)
  fi
  after=$(machine)
  [ "$code" = "$failed" ] || { cat "$work/$name.err" >&2; fail "$name ended with $code, not 1603"; }
  if [ "$after" != "$before" ]; then
    diff <(echo "$before") <(echo "$after") >&2 || true
    fail "$name changed the machine"
  fi
  # setup.exe refuses a download cut short before it starts the engine: the
  # launcher's line is on the error stream, and no engine wrote a report.
  local report="$file.noprompt.log"
  [ -f "$report" ] || report="$work/$name.err"
  [ "$(grep -c '^error: ' "$report")" = 1 ] || { cat "$report" >&2; fail "$name: not one error line"; }
  echo "$name: refused, nothing changed ($(grep '^error: ' "$report" | cut -c1-80))"
}

stored=$((size - data))
spoil cut-quarter cut $((data + stored / 4))
spoil cut-half cut $((data + stored / 2))
spoil cut-three-quarters cut $((data + stored * 3 / 4))
spoil cut-one-byte cut $((size - 1))
spoil cut-nocheck cut $((size - 1)) /nocheck
for name in ExampleNotes.cmd chime.wav UnHarbex.exe; do
  spoil "changed-$name" change $(($(place "$name") + 40))
done
grep -q 'is damaged' "$work/download/changed-UnHarbex.exe.exe.noprompt.log" ||
  fail "the report does not name the damaged file"
spoil changed-engine change "$(place engine)"
grep -qx 'error: This setup program is damaged: .*' <(tr -d '\r' <"$work/changed-engine.err") ||
  { cat "$work/changed-engine.err" >&2; fail "the changed engine was not refused as a damaged setup"; }
echo "integrity: all checks passed"
