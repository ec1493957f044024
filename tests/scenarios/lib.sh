# Shared by the scenario scripts: the prefix, the engine's copy, the UI
# driver, the registry and the checks. A scenario script is run as
#   SCENARIO.sh WINE_RUN BIN PACKAGES WORK
# (tests/wine/wine-run.sh, the Windows build's bin folder, the folder of
# make-packages.sh, this scenario's own folder) and sources this file.
set -euo pipefail
WINE_RUN=$1 BIN=$2 PACKAGES=$3 WORK=$4

# A scenario ended from outside (a timeout) leaves its small drive mounted.
if mountpoint -q "$WORK/drive" 2>/dev/null; then umount "$WORK/drive" || umount -l "$WORK/drive"; fi
# The engine deletes its own file at the end (Wine lets it), so every run
# starts a fresh copy, beside the driver that starts it.
rm -rf "$WORK"
mkdir -p "$WORK/bin"
cp "$BIN/HarbexSetup.exe" "$BIN/uidriver.exe" "$WORK/bin/"

export HARBEX_WINE_ENV=${HARBEX_WINE_ENV:-$BIN/../wine/env}
winpath() { echo "Z:$1" | tr / '\\'; }
# A Windows path as a quoted word of a driver script (backslashes doubled).
quoted() { local p=${1//\\/\\\\}; echo "\"$p\""; }
wine_() { "$WINE_RUN" "$@"; }
unix_path() { wine_ winepath -u "$1" 2>/dev/null | tr -d '\r'; }

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_eq() {  # WHAT EXPECTED ACTUAL
  [ "$2" == "$3" ] || fail "$1: expected \"$2\", actual \"$3\""
}
expect_file() {  # UNIX_PATH CONTENT_FILE_OR_-
  [ -f "$1" ] || fail "no file $1"
  cmp -s "$1" "$2" || fail "$1 does not hold the content of $2"
}
expect_no_file() { [ ! -e "$1" ] || fail "$1 should not be there"; }

# The product's places as a 32-bit program sees them in this prefix.
APP_WIN='C:\Program Files (x86)\Harbex Scenarios'
APP=$(unix_path "$APP_WIN")
PRODUCT="Scenario Tool"
INDEX_KEY='HKLM\Software\Ulverin\Harbex'
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
SESSION_MANAGER='HKLM\System\CurrentControlSet\Control\Session Manager'

# reg.exe of the 32-bit side reads the registry's 32-bit view, as the engine wrote it.
reg32() { wine_ 'C:\windows\syswow64\reg.exe' "$@" 2>/dev/null | tr -d '\r'; }
reg_value() {  # KEY NAME -> the value's data, empty when there is none
  reg32 query "$1" /v "$2" | awk -v n="$2" 'index($0, "    " n "    ") == 1 { sub(/^    [^ ].*    REG_[A-Z_]*    /, ""); print; exit }'
}

# Removes whatever a scenario may have left of PRODUCT (default the main
# product) and its folders, so that each scenario starts from the same prefix.
forget_product() {  # [PRODUCT] [APP_UNIX_PATH]
  local product=${1:-$PRODUCT} app=${2:-$APP}
  reg32 delete "$INDEX_KEY" /v "$product" /f >/dev/null || true
  reg32 delete "$UNINSTALL_KEY\\$product" /f >/dev/null || true
  rm -rf "$app"
  local menu
  for menu in "$(unix_path 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs')" \
              "$(unix_path 'C:\users\root\AppData\Roaming\Microsoft\Windows\Start Menu\Programs')"; do
    rm -rf "$menu/$product"
  done
  return 0
}

# Every session schedules the deletion of its own file at restart, and some
# scenarios schedule file moves: the list of moves is saved when the
# scenario starts and put back when it ends, through a .reg file that holds
# only that value.
pending_moves_file() {  # OUT.reg: the value as it is now (an empty file when there is none)
  local export="$WORK/session-manager.reg"
  rm -f "$export"
  wine_ reg export "$SESSION_MANAGER" "$(winpath "$export")" /y >/dev/null 2>&1 || true
  python3 - "$export" "$1" <<'PY'
import sys
src, out = sys.argv[1], sys.argv[2]
try:
    raw = open(src, "rb").read()
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("latin-1")
except OSError:
    text = ""
lines, keep, section = text.splitlines(), [], None
for i, line in enumerate(lines):
    if line.startswith("["):
        section = line.strip("[]").lower()
    elif section == r"hkey_local_machine\system\currentcontrolset\control\session manager" and \
            line.lower().startswith('"pendingfilerenameoperations"='):
        keep.append(line)
        j = i
        while lines[j].endswith("\\"):
            j += 1
            keep.append(lines[j])
        break
open(out, "w").close()
if keep:
    with open(out, "w", encoding="utf-16") as f:
        f.write("Windows Registry Editor Version 5.00\r\n\r\n")
        f.write("[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Session Manager]\r\n")
        f.write("\r\n".join(keep) + "\r\n")
PY
}
restore_pending_moves() {
  wine_ reg delete "$SESSION_MANAGER" /v PendingFileRenameOperations /f >/dev/null 2>&1 || true
  if [ -s "$WORK/pending-before.reg" ]; then
    wine_ reg import "$(winpath "$WORK/pending-before.reg")" >/dev/null 2>&1 || echo "could not restore the pending moves" >&2
  fi
}
pending_moves_file "$WORK/pending-before.reg"

# What every scenario puts back when it ends; a scenario adds its own
# steps by defining on_exit.
cleanup() {
  local status=$?
  if declare -F on_exit >/dev/null; then on_exit || true; fi
  forget_product
  restore_pending_moves
  return $status
}
trap cleanup EXIT

# Runs the driver on the steps of standard input; its output goes to
# $WORK/driver.log and the terminal. Fails unless every step held.
drive() {
  "$WINE_RUN" "$WORK/bin/uidriver.exe" - | tr -d '\r' | tee "$WORK/driver.log"
  grep -q '^PASSED' "$WORK/driver.log" || fail "the driver's steps did not all hold"
}

# A silent session with /noprompt, run through the driver so that the full
# exit code is checked. The report beside the package is left for the caller.
silent_noprompt() {  # PACKAGE_UNIX_PATH EXPECTED_EXIT_CODE [OPTION...]
  rm -f "$1.noprompt.log"
  drive <<STEPS
start HarbexSetup.exe $(quoted "$(winpath "$1")") /silent /noprompt ${*:3}
expect-exit $2 timeout=60000
STEPS
  [ -f "$1.noprompt.log" ] || fail "no report $1.noprompt.log"
  tr -d '\r' <"$1.noprompt.log" >"$WORK/report.txt"
}

# The report's lines, without the closing exit-code line.
expect_report() {  # EXIT_CODE [LINE...]
  local code=$1; shift
  { for line in "$@"; do printf '%s\n' "$line"; done; echo "exit code $code"; } >"$WORK/report.expected"
  diff -u "$WORK/report.expected" "$WORK/report.txt" >&2 || fail "the report is not as expected"
}

# Copies a package (and its volumes) into the scenario's folder.
take_package() {  # NAME -> prints the copy's Unix path
  cp "$PACKAGES/$1".* "$WORK/"
  echo "$WORK/$1.pkg"
}

# The stored offset and size of a file of a package, from harbex-info's list.
stored_field() {  # PACKAGE_NAME FILE_NAME FIELD
  python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print([f for f in d['files'] if f['name']==sys.argv[2]][0][sys.argv[3]])" \
      "$PACKAGES/$1.json" "$2" "$3"
}

# The package's full title, used in the error prompt's first line.
TITLE_V2="Ulverin Scenarios Scenario Tool 2.0"

# Starts the driver reading steps from a pipe, so that a scenario can act
# on the computer between steps: step LINE sends one, wait_output TEXT
# waits until the driver has printed TEXT, end_drive closes the steps and
# checks that all held.
start_drive() {
  rm -f "$WORK/steps" "$WORK/driver.log"
  mkfifo "$WORK/steps"
  # Straight into the file: a filter in between would hold the lines back.
  "$WINE_RUN" "$WORK/bin/uidriver.exe" - <"$WORK/steps" >"$WORK/driver.log" &
  DRIVER_JOB=$!
  exec 7>"$WORK/steps"
}
step() { printf '%s\n' "$1" >&7; }
wait_output() {  # TEXT [SECONDS]
  local i
  for ((i = 0; i < ${2:-60} * 10; ++i)); do
    grep -qF -- "$1" "$WORK/driver.log" 2>/dev/null && return 0
    grep -q '^FAIL\|^SCRIPT ERROR' "$WORK/driver.log" 2>/dev/null && break
    sleep 0.1
  done
  cat "$WORK/driver.log" >&2
  fail "the driver did not print: $1"
}
end_drive() {
  exec 7>&-
  wait "$DRIVER_JOB" || true
  tr -d '\r' <"$WORK/driver.log"
  grep -q '^PASSED' "$WORK/driver.log" || fail "the driver's steps did not all hold"
}

# A file that could not be replaced now: its new content waits in one file
# beside it (the only file of $APP not in the installed list), and the
# system's list of moves at restart (short names) holds the pair from that
# file to the target, "!" first for a replacement.
expect_waiting_replacement() {  # TARGET_NAME NEW_CONTENT_FILE
  local target=$1 waiting pending found= from to
  waiting=$(cd "$APP" && ls | grep -v -x -e Data -e Harbex.log -e 'Scenario Notes.lnk' -e a.txt -e z.txt -e old.txt || true)
  [ "$(echo "$waiting" | wc -w)" -eq 1 ] || fail "expected one file waiting beside $target, found: $waiting"
  expect_file "$APP/$waiting" "$2"
  pending=$(wine_ reg query "$SESSION_MANAGER" /v PendingFileRenameOperations | tr -d '\r' |
            sed -n 's/^    PendingFileRenameOperations    REG_MULTI_SZ    //p')
  while IFS=$'\t' read -r from to; do
    [ "$(unix_path "${from#\\??\\}")" == "$APP/$waiting" ] || continue
    [[ $to == '!\??\'* ]] || fail "the move of $from does not replace its target: $to"
    expect_eq "target of the move at restart" "$APP/$target" "$(unix_path "${to#!\\??\\}")"
    found=yes
  done < <(python3 -c 'import sys; p = sys.argv[1].split("\\0"); [print(p[i] + "\t" + p[i + 1]) for i in range(0, len(p) - 1, 2)]' "$pending")
  [ -n "$found" ] || fail "no move at restart from the waiting file $waiting: $pending"
}

# A small drive H: of the prefix: a size-limited tmpfs at $WORK/drive,
# mapped through the prefix's dosdevices link. Exits with 77 (skipped) when
# the machine does not allow the mount or H: is taken.
FULL_APP_WIN='H:\Harbex Full'
small_drive() {  # SIZE [ro]
  DOSDEVICE="$(unix_path 'C:\')/../h:"
  DOSDEVICE=$(cd "$(unix_path 'C:\')/.." && pwd)/h:
  if [ -e "$DOSDEVICE" ] || [ -L "$DOSDEVICE" ]; then echo "H: is taken in this prefix; skipped"; exit 77; fi
  mkdir -p "$WORK/drive"
  mount -t tmpfs -o "size=$1" harbex-scenario "$WORK/drive" 2>/dev/null || { echo "tmpfs cannot be mounted here; skipped"; exit 77; }
  DRIVE_MOUNTED=yes
  ln -s "$WORK/drive" "$DOSDEVICE"
}
release_drive() {
  [ -L "${DOSDEVICE:-}" ] && rm -f "$DOSDEVICE"
  if [ -n "${DRIVE_MOUNTED:-}" ]; then umount "$WORK/drive" || umount -l "$WORK/drive"; fi
  forget_product "Scenario Tool Full" /nonexistent
}
