#!/usr/bin/env bash
# The support library's hooks through the real program under Wine. Three
# packages of project.toml.in (one per product, so that no run finds the
# installation of another) carry HarbexTestSupport.dll as their support
# library; the library is steered by its HARBEX_HOOK_* variables and its
# trace file is compared with what each run must have called.
#
#   refusal      AllowInstallation returns 0, interactive and silent, on a
#                package cut off right after its start-up files
#   silent       folders and selection from the library, installed silently
#   interactive  AllowInstallation and FinishDeployment fault; the error
#                boxes, then the run goes on and completes
#   aborted      a shortcut's folder cannot be made and the user declines
#                to go on
#   identity     the identity page loads its values from the library and
#                saves what was typed through it, not in the registry
#
# After every run no copy of the library is left in the temporary folder.
#
# usage: hooks.sh WINE_RUN HARBEX_BUILD.exe UNINSTALLER.exe HARBEXSETUP.exe UIDRIVER.exe SUPPORT.dll SOURCE_DIR WORK_DIR
set -euo pipefail

wine_run=$1 builder=$2 uninstaller=$3 engine=$4 driver=$5 support=$6 here=$7 work=$8
winpath() { echo "Z:$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" | tr / '\\'; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# The support library's file name inside the packages, which no other test
# uses: a copy of it left in the temporary folder is this test's.
library=HooksSupport.dll
products=("Harbex Hooks Silent" "Harbex Hooks Interactive" "Harbex Hooks Aborted" "Harbex Hooks Identity")

rm -rf "$work"
mkdir -p "$work/bin" "$work/project/files"
# A path that a run leaves relative would land in the current folder.
cd "$work"
# The engine deletes its own file at the end, so it runs from a copy.
cp "$engine" "$driver" "$work/bin/"
cp "$support" "$work/project/$library"
for name in core notes extras optional; do echo "$name" >"$work/project/files/$name.txt"; done
echo "tool" >"$work/project/files/tool.dll"

# ------------------------------------------------------------ the prefix
reg32() { "$wine_run" 'C:\windows\syswow64\reg.exe' "$@" 2>/dev/null | tr -d '\r'; }
cmd32() { "$wine_run" 'C:\windows\syswow64\cmd.exe' /c "$@" 2>/dev/null | tr -d '\r'; }
unix_of() { "$wine_run" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

{ read -r temp; read -r program_files; read -r windows; } < <(cmd32 'echo %TEMP%& echo %ProgramFiles%& echo %windir%')
temp_unix=$(unix_of "$temp")
program_files_unix=$(unix_of "$program_files")
if [ ! -d "$temp_unix" ] || [ ! -d "$program_files_unix" ]; then
  fail "no temporary or program files folder in the prefix"
fi

shared_key='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'
# Every installation counts one more use of the uninstaller in the Windows
# folder; the count it had before is put back at the end.
uninstaller_entry="$windows\\UnHarbex.exe"
# No count yet (no product installed in this prefix) is an empty answer.
uninstaller_count=$({ reg32 query "$shared_key" /v "$uninstaller_entry" || true; } | sed -n 's/.*REG_DWORD *0x\([0-9a-fA-F]*\).*/\1/p')

# What the runs leave on the machine: the products' folders, index values,
# uninstall entries and the counts of the files in the shared folders. The
# registry is cleaned by one batch file, which costs one start of Wine.
forget_products() {
  local product name batch=$work/forget.bat
  : >"$batch"
  for product in "${products[@]}"; do
    rm -rf "${program_files_unix:?}/$product"
    printf 'reg delete "HKLM\\Software\\Ulverin\\Harbex" /v "%s" /f\r\n' "$product" >>"$batch"
    printf 'reg delete "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s" /f\r\n' "$product" >>"$batch"
  done
  for name in silent interactive; do
    printf 'reg delete "%s" /v "%s\\%s\\tools\\Bin\\tool.dll" /f\r\n' "$shared_key" "$(winpath "$work")" "$name" >>"$batch"
  done
  if [ -n "$uninstaller_count" ]; then
    printf 'reg add "%s" /v "%s" /t REG_DWORD /d %d /f\r\n' "$shared_key" "$uninstaller_entry" "0x$uninstaller_count" >>"$batch"
  else
    printf 'reg delete "%s" /v "%s" /f\r\n' "$shared_key" "$uninstaller_entry" >>"$batch"
    printf 'del "%s"\r\n' "$uninstaller_entry" >>"$batch"
  fi
  cmd32 "$(winpath "$batch")" >/dev/null || true
}
forget_products
trap forget_products EXIT

# ------------------------------------------------------------ the packages
for product in "${products[@]}"; do
  file=$work/${product##* }.pkg
  sed "s|@PRODUCT@|$product|g" "$here/project.toml.in" >"$work/project/${product##* }.toml"
  [ "${product##* }" != Identity ] || cat "$here/identity.toml" >>"$work/project/${product##* }.toml"
  (cd "$work/project" && "$wine_run" "$builder" -q "$(winpath "$work/project/${product##* }.toml")" \
      -o "$(winpath "$file")" --uninstaller "$(winpath "$uninstaller")")
done

# A copy of the silent package that ends right after its start-up files:
# any read of the sections that follow fails, so a session that refuses
# cleanly has read nothing more.
python3 - "$work/Silent.pkg" "$work/Refusal.pkg" <<'EOF'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos = struct.unpack_from("<i", data, 144)[0] + 4  # setup data, past the span size
def block():
    global pos
    length = struct.unpack_from("<i", data, pos)[0]
    pos += 4
    body = data[pos:pos + max(length, 0)]
    pos += max(length, 0)
    return zlib.decompress(body) if length > 0 else b""
block()                                   # texts
info = block()
fields = info[:-1].split(b"\x0c")
if info[-1]:
    block(); block(); block()             # identity key path and two reserved blocks
advanced, gradient, background = data[pos:pos + 3]
pos += 3
assert not background, "the hooks package has no background window"
startup = [f for f in fields[7:11] if f]
assert startup == [b"HooksSupport.dll"], startup
block()
open(sys.argv[2], "wb").write(data[:pos])
EOF

# ------------------------------------------------------------ the runs
hook_vars=(HARBEX_HOOK_TRACE HARBEX_HOOK_ALLOW HARBEX_HOOK_SYSTEM_FOLDERS HARBEX_HOOK_INSTALL_FOLDERS
           HARBEX_HOOK_SELECTION HARBEX_HOOK_FAIL HARBEX_HOOK_IDENTITY_NAME HARBEX_HOOK_IDENTITY_COMPANY)
unset "${hook_vars[@]}"

left_in_temp() { find "$temp_unix" -iname "$library" 2>/dev/null; }
# A session that a failed earlier run of this test ended from outside had
# no chance to clean up.
left_in_temp | while IFS= read -r copy; do rm -rf "$(dirname "$copy")"; done

# In a driver step a backslash before t, n, r, " or another backslash is an
# escape, so the paths sent to the driver have theirs doubled.
quoted() { local path; path=$(winpath "$1"); echo "\"${path//\\/\\\\}\""; }

# begin NAME [VAR=VALUE...]: starts the driver for one run, with the
# library's trace in NAME.trace and the given settings. The driver runs each
# step as it arrives (send), so a run can look at the machine between steps.
begin() {
  run=$1
  shift
  rm -f "$work/$run.trace" "$work/$run.log"
  echo "--- $run"
  coproc DRIVER { env HARBEX_HOOK_TRACE="$(winpath "$work/$run.trace")" "$@" \
                    "$wine_run" "$work/bin/uidriver.exe" - 2>&1; }
}

send() { printf '%s\n' "$*" >&"${DRIVER[1]}"; }

# await PATTERN: the driver's lines up to one that matches; the last one is
# left in $line.
await() {
  while IFS= read -r -t 90 line <&"${DRIVER[0]}"; do
    line=${line%$'\r'}
    echo "  | $line" | tee -a "$work/$run.log"
    # shellcheck disable=SC2254  # the pattern is a glob
    case $line in
      FAIL* | "SCRIPT ERROR"*) fail "$run: the driver reported a failure" ;;
      $1) return 0 ;;
    esac
  done
  fail "$run: the driver stopped before a line $1"
}

# end EXIT_CODE: the program ends with this full exit code, and no copy of
# the library is left behind.
end() {
  send expect-exit "$1" timeout=60000
  await "exit-code *"
  local input=${DRIVER[1]}
  exec {input}>&-
  wait "$DRIVER_PID" || fail "$run: the driver reported a failure"
  [ -z "$(left_in_temp)" ] || fail "$run: the library's start-up copy is left: $(left_in_temp)"
}

# expect_box TEXT_PATTERN: the message box of a hook that faulted.
expect_box() {
  send read-msgbox
  await 'msgbox caption=*'
  [ "$line" = 'msgbox caption="Harbex Setup"' ] || fail "$run: hook error box with $line"
  await 'msgbox text=*'
  [[ ${line#msgbox text=} =~ ^\"$1\"$ ]] || fail "$run: hook error box with $line"
  await 'msgbox icon=*'
  [ "$line" = 'msgbox icon=error buttons=OK' ] || fail "$run: hook error box with $line"
}
fault_text() {
  echo "An error occurred while calling the routine $1\\(\\) in the support DLL: \\\\rAccess violation at address [0-9A-F]{8}\\. Write of address 00000000"
}

# expect_calls FILE LINE...: the trace file holds exactly these lines.
expect_calls() {
  local file=$1 expected
  shift
  expected=$(printf '%s\n' "$@")
  [ -f "$file" ] || fail "$run: the library was never called"
  if [ "$(tr -d '\r' <"$file")" != "$expected" ]; then
    echo "expected calls:" >&2; echo "$expected" >&2
    echo "actual calls:" >&2; cat "$file" >&2
    fail "$run: the hooks were not called as expected"
  fi
}

# expect_finish PRODUCT LINE...: the trace holds these lines, then
# FinishDeployment with the path of the log the run wrote in the
# application folder.
expect_finish() {
  local product=$1 last log
  shift
  last=$(tail -n 1 "$work/$run.trace" | tr -d '\r')
  log=${last#FinishDeployment log=}
  [ "$log" != "$last" ] || fail "$run: FinishDeployment was not called last: $last"
  case $log in "$program_files\\$product\\"*) ;; *) fail "$run: the log path $log is not in the application folder" ;; esac
  [ -f "$(unix_of "$log")" ] || fail "$run: FinishDeployment got $log, which is not a file"
  head -n -1 "$work/$run.trace" >"$work/$run.calls"
  expect_calls "$work/$run.calls" "$@"
}

expect_file() { [ -f "$1" ] || fail "$run: $1 was not installed"; }
expect_none() { [ ! -e "$1" ] || fail "$run: $1 was installed"; }

# The library's selection for every run that gets that far: Extras left
# out, Optional taken in; every component is offered in package order.
selection='Extras=-,0;Optional=-,1'
preparation=("AllowInstallation window=set"
             "GetSystemFolders size=32768 zeroed=1"
             "GetInstallFolders size=32768 zeroed=1"
             "GetComponentSelection name=Core selectable=0 selected=-1 previous=0"
             "GetComponentSelection name=Data selectable=-1 selected=-1 previous=0"
             "GetComponentSelection name=Tools selectable=-1 selected=-1 previous=0"
             "GetComponentSelection name=Extras selectable=-1 selected=-1 previous=0"
             "GetComponentSelection name=Optional selectable=-1 selected=0 previous=0")

# expect_installed PRODUCT DATA_DIR TOOLS_DIR: what that selection installs.
expect_installed() {
  local app
  app=$(unix_of "$program_files\\$1")
  expect_file "$app/core.txt"
  expect_file "$2/Notes/notes.txt"
  expect_file "$3/Bin/tool.dll"
  expect_none "$app/Extras"
  expect_file "$app/Optional/optional.txt"
}

# --- Refusal, interactive and silent: the session ends at once with 1625,
# having called nothing else and read nothing beyond the start-up files.
refuse() {
  begin "$1" HARBEX_HOOK_ALLOW=0
  send start HarbexSetup.exe "$(quoted "$work/Refusal.pkg")" "${@:2}"
  end 1625
  expect_calls "$work/$run.trace" "AllowInstallation window=set"
}
refuse refusal
refuse refusal-silent /silent
expect_none "$(unix_of "$program_files\\Harbex Hooks Silent")"

# --- Silent: the folders of both folder hooks and the selection reach the
# run; the shared folder's file is counted; FinishDeployment gets the log.
silent=$work/silent
mkdir -p "$silent"
begin silent \
  HARBEX_HOOK_SYSTEM_FOLDERS="%OTHER%C:\\Elsewhere%TOOLS%*$(winpath "$silent")\\tools%LAST%C:\\Last" \
  HARBEX_HOOK_INSTALL_FOLDERS="%DATAFOLDER%|Data:|$(winpath "$silent")\\data\\|" \
  HARBEX_HOOK_SELECTION="$selection"
send start HarbexSetup.exe "$(quoted "$work/Silent.pkg")" /silent
end 0
expect_finish "Harbex Hooks Silent" "${preparation[@]}"
expect_installed "Harbex Hooks Silent" "$silent/data" "$silent/tools"
count=$(reg32 query "$shared_key" /v "$(winpath "$silent")\\tools\\Bin\\tool.dll" | grep -i 'REG_DWORD' || true)
[[ $count == *0x1 ]] || fail "$run: no shared count 1 for the file in the library's shared folder: '$count'"

# --- Interactive, with AllowInstallation and FinishDeployment faulting: each
# fault is reported, the first as an allowing answer, and the run completes.
# %DATAFOLDER% refers to the package's own application folder.
interactive=$work/interactive
mkdir -p "$interactive"
begin interactive HARBEX_HOOK_FAIL=AllowInstallation,FinishDeployment \
  HARBEX_HOOK_SYSTEM_FOLDERS="%TOOLS%*$(winpath "$interactive")\\tools" \
  HARBEX_HOOK_INSTALL_FOLDERS="%DATAFOLDER%|Data:|%APPFOLDER%\\Data|" \
  HARBEX_HOOK_SELECTION="$selection"
send start HarbexSetup.exe "$(quoted "$work/Interactive.pkg")"
expect_box "$(fault_text AllowInstallation)"
# The library is loaded from its start-up copy, which the checks after
# each run look for.
[ -n "$(left_in_temp)" ] || fail "$run: no start-up copy of $library in $temp_unix while the session runs"
send answer-msgbox OK
send wait-window caption='"Ulverin Tests Harbex Hooks Interactive 1.0 Setup"'
await 'window class=*'
send click '"&Install"'
expect_box "$(fault_text FinishDeployment)"
send answer-msgbox OK
send click '"&Done"' timeout=30000
end 0
expect_finish "Harbex Hooks Interactive" "${preparation[@]}"
expect_installed "Harbex Hooks Interactive" "$(unix_of "$program_files\\Harbex Hooks Interactive")/Data" \
  "$interactive/tools"

# --- Aborted: the shortcut's folder cannot be made (a file stands in its
# way) and the user declines to go on, which aborts the run; FinishDeployment
# is not called. The library leaves out Data, whose file would fail first,
# and Tools, which has no folder here.
aborted=$work/aborted
mkdir -p "$aborted"
echo "in the way" >"$aborted/blocker"
begin aborted HARBEX_HOOK_INSTALL_FOLDERS="%DATAFOLDER%|Data:|$(winpath "$aborted")\\blocker|" \
  HARBEX_HOOK_SELECTION="Data=-,0;Tools=-,0;$selection"
send start HarbexSetup.exe "$(quoted "$work/Aborted.pkg")"
send wait-window caption='"Ulverin Tests Harbex Hooks Aborted 1.0 Setup"'
await 'window class=*'
send click '"&Install"'
send read-msgbox
await 'msgbox icon=*'
[ "$line" = 'msgbox icon=error buttons=Yes,No' ] || fail "$run: not the prompt to go on: $line"
send answer-msgbox No
send wait-window caption='"Ulverin Tests Harbex Hooks Aborted 1.0 Setup"'
await 'window class=*'
send expect-text id=105 '"The installation was aborted. Some files may already have been installed."' timeout=30000
send click OK
end 1602
expect_calls "$work/$run.trace" "${preparation[@]}"

# --- Identity: the page shows the name the library loads and an empty
# company, the user types the company, and Proceed hands both to
# SaveIdentity in the buffers LoadIdentity was given; the registry gets
# neither (the log, which lists every value the run wrote, has no line for
# them). Tools has no folder here.
begin identity HARBEX_HOOK_IDENTITY_NAME="Grace Hopper" \
  HARBEX_HOOK_INSTALL_FOLDERS="%DATAFOLDER%|Data:|%APPFOLDER%\\Data|" \
  HARBEX_HOOK_SELECTION="Tools=-,0;$selection"
send start HarbexSetup.exe "$(quoted "$work/Identity.pkg")"
send wait-window caption='"Ulverin Tests Harbex Hooks Identity 1.0 Setup"'
await 'window class=*'
send click '"&Install"'
send expect-text class=Edit[1] '"Grace Hopper"'
send expect-text class=Edit[2] '""'
send key alt+C
send type Ulverin
send click 'text="Proceed >"'
send click '"&Done"' timeout=30000
end 0
expect_finish "Harbex Hooks Identity" "${preparation[@]}" \
  "InitIdentity publisher=Ulverin Tests product=Harbex Hooks Identity version=1.0" \
  "LoadIdentity name= company=" \
  "SaveIdentity name=Grace Hopper company=Ulverin kept=Grace Hopper|Ulverin"
identity_log=$(unix_of "$(tail -n 1 "$work/$run.trace" | tr -d '\r' | sed 's/^FinishDeployment log=//')")
! grep -qaP '\t(Name|Company)\r?$' "$identity_log" || fail "$run: the identity values were written to the registry"
expect_file "$(unix_of "$program_files\\Harbex Hooks Identity")/core.txt"

echo "hooks: all checks passed"
