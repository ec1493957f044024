#!/usr/bin/env bash
# Sessions at the same time, as users and deployment tools start them:
#
#   shared    Zero installed with a shared file; One and Two, which place the
#             same file, started together, then removed together: Zero's
#             file and its uninstaller stay, each counted as before
#   twice     one package started twice at the same moment: one log, named
#             by the index, the shared file counted once
#   update    the uninstaller started while an update runs: it ends with
#             1618, and the product stays installed and removable, nothing
#             of it waiting for deletion at the next restart
#
# A session refused with 1618 is started again, as a deployment script does.
# Exit codes arrive as their low byte: 1618 as 82.
#
# usage: concurrency.sh WINE_RUN HARBEX_BUILD.exe UNINSTALLER.exe HARBEXSETUP.exe WORK_DIR
set -euo pipefail

wine_run=$1 builder=$2 uninstaller=$3 engine=$4 work=$5
driver=none
# shellcheck source=../wine/e2e-lib.sh
. "$(dirname "$0")/../wine/e2e-lib.sh"

readonly busy=82  # 1618 & 255
index='HKLM\Software\Ulverin\Harbex'
shared_key='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'
products=("Hbx Zero" "Hbx One" "Hbx Two" "Hbx Update")

rm -rf "$work"
mkdir -p "$work/bin" "$work/files"
cd "$work"
echo "shared" >"$work/files/hbxshared.dll"

# ------------------------------------------------------------ packages
project() {  # PRODUCT VERSION [FILES...]
  local product=$1 version=$2; shift 2
  cat <<TOML
[product]
publisher = "Ulverin Concurrency"
name = "$product"
version = "$version"
release_date = 2026-12-01

[folders]
app = "%PROGRAMFILES%\\\\$product"
app_common = "%COMMONFILES%\\\\HbxShared"

[[components]]
name = "Core"
description = "Everything."
selectable = false

  [[components.folders]]
  path = "%APPFOLDER%"
  files = [$(printf '"%s", ' "$@" | sed 's/, $//')]

  [[components.folders]]
  path = "%APPCOMMONFOLDER%"
  files = ["files/hbxshared.dll"]
TOML
}

build() {  # NAME PROJECT_TEXT
  printf '%s\n' "$2" >"$work/$1.toml"
  "$wine_run" "$builder" -q "$(winpath "$work/$1.toml")" -o "$(winpath "$work")\\$1.pkg" \
      --uninstaller "$(winpath "$uninstaller")" >/dev/null
}

for name in zero one two; do
  echo "$name" >"$work/files/$name.txt"
done
build zero "$(project "Hbx Zero" 1.0 files/zero.txt)"
build one "$(project "Hbx One" 1.0 files/one.txt)"
build two "$(project "Hbx Two" 1.0 files/two.txt)"
# An update with many files, so that it runs long enough to be met.
mkdir -p "$work/many1" "$work/many2"
for i in $(seq 1 1500); do echo "first $i" >"$work/many1/f$i.txt"; echo "second $i" >"$work/many2/f$i.txt"; done
build update1 "$(project "Hbx Update" 1.0 "many1/*.txt")"
build update2 "$(project "Hbx Update" 2.0 "many2/*.txt")"

# ------------------------------------------------------------ helpers
cp "$engine" "$work/bin/HarbexSetup.exe"
# Every session runs its own copy of the engine, which deletes its file.
setup() {  # NAME [ARGS...] -> the exit code's low byte
  local name=$1 copy; shift
  copy="$work/bin/setup-$name-$BASHPID-$RANDOM.exe"  # sessions started together share $RANDOM
  cp "$work/bin/HarbexSetup.exe" "$copy"
  local code=0
  "$wine_run" "$copy" "$(winpath "$work/$name.pkg")" /silent /noprompt "$@" >/dev/null 2>&1 || code=$?
  return "$code"
}
remove() {  # PRODUCT
  local log code=0
  log=$(value_of "$index" "$1")
  [ -n "$log" ] || return 0
  "$wine_run" 'C:\windows\UnHarbex.exe' "$log" /silent /noprompt >/dev/null 2>&1 || code=$?
  return "$code"
}
# Runs COMMAND again while it ends with 1618, as a deployment script does.
retry() {
  local code
  for _ in $(seq 1 40); do
    code=0
    "$@" || code=$?
    [ "$code" -ne "$busy" ] && return "$code"
    sleep 0.5
  done
  return "$code"
}
# A failed check leaves no product behind for the tests that follow.
cleanup() {
  local product
  for product in "Hbx Update" "Hbx One" "Hbx Two" "Hbx Zero"; do retry remove "$product" || true; done
}
trap cleanup EXIT

# A shared file's count; the value's name is a path, no pattern.
count_of() {
  local hex
  hex=$(reg32 query "$shared_key" | awk -v name="$1" 'index($0, "    " name "    REG_DWORD") == 1 { print $NF }')
  [ -n "$hex" ] && echo $((hex)) || true
}

for product in "${products[@]}"; do retry remove "$product" || true; done

common=$("$wine_run" 'C:\windows\syswow64\cmd.exe' /c 'echo %CommonProgramFiles%' 2>/dev/null | tr -d '\r')
windows=$("$wine_run" 'C:\windows\syswow64\cmd.exe' /c 'echo %windir%' 2>/dev/null | tr -d '\r')
shared_file="$common\\HbxShared\\hbxshared.dll"
shared_unix=$(unix_of "$shared_file")
uninstaller_file="$windows\\UnHarbex.exe"
uninstaller_unix=$(unix_of "$uninstaller_file")

# ------------------------------------------------------------ shared
retry setup zero || fail "Zero did not install"
uninstaller_count=$(count_of "$uninstaller_file")
[ "$(count_of "$shared_file")" = 1 ] || fail "Zero's shared file is counted $(count_of "$shared_file")"

codes=()
setup one & one=$!
setup two & two=$!
for pid in $one $two; do code=0; wait "$pid" || code=$?; codes+=("$code"); done
echo "One and Two started together: exit codes ${codes[*]}"
for code in "${codes[@]}"; do [ "$code" = 0 ] || [ "$code" = "$busy" ] || fail "a session ended with $code"; done
[ "${codes[0]}" = "$busy" ] && { retry setup one || fail "One did not install"; }
[ "${codes[1]}" = "$busy" ] && { retry setup two || fail "Two did not install"; }
[ "$(count_of "$shared_file")" = 3 ] || fail "three products count the shared file $(count_of "$shared_file") times"

remove "Hbx One" & one=$!
remove "Hbx Two" & two=$!
codes=()
for pid in $one $two; do code=0; wait "$pid" || code=$?; codes+=("$code"); done
echo "One and Two removed together: exit codes ${codes[*]}"
retry remove "Hbx One" || fail "One could not be removed"
retry remove "Hbx Two" || fail "Two could not be removed"
[ -f "$shared_unix" ] || fail "Zero's shared file is gone"
[ "$(count_of "$shared_file")" = 1 ] || fail "Zero's shared file is counted $(count_of "$shared_file")"
[ -f "$uninstaller_unix" ] || fail "the uninstaller is gone"
[ "$(count_of "$uninstaller_file")" = "$uninstaller_count" ] || fail "the uninstaller is counted $(count_of "$uninstaller_file"), not $uninstaller_count"

# ------------------------------------------------------------ twice
setup one & first=$!
setup one & second=$!
codes=()
for pid in $first $second; do code=0; wait "$pid" || code=$?; codes+=("$code"); done
echo "One started twice: exit codes ${codes[*]}"
[[ " ${codes[*]} " == *" 0 "* ]] || fail "neither session installed"
for code in "${codes[@]}"; do [ "$code" = 0 ] || [ "$code" = "$busy" ] || fail "a session ended with $code"; done
one_log=$(value_of "$index" "Hbx One")
one_folder=$(unix_of "$one_log") && one_folder=$(dirname "$one_folder")
logs=$(cd "$one_folder" && ls Harbex*.log | tr '\n' ' ')
[ "$logs" = "Harbex.log " ] || fail "One's folder holds the logs $logs"
[ "$(count_of "$shared_file")" = 2 ] || fail "Zero and One count the shared file $(count_of "$shared_file") times"
retry remove "Hbx One" || fail "One could not be removed"

# ------------------------------------------------------------ update
retry setup update1 || fail "release 1 did not install"
record="$work/update2.pkg.noprompt.log"
rm -f "$record"
setup update2 & update=$!
# The update holds the lock once its report exists.
for _ in $(seq 1 400); do [ -e "$record" ] && break; sleep 0.05; done
code=0
remove "Hbx Update" || code=$?
update_running=no
kill -0 "$update" 2>/dev/null && update_running=yes
update_code=0
wait "$update" || update_code=$?
[ "$update_code" = 0 ] || fail "the update ended with $update_code"
echo "removal during the update: exit code $code (update still running: $update_running)"
if [ "$code" = 0 ] && [ "$update_running" = no ]; then
  # On a slow machine the update may have ended before the removal asked for
  # the lock: then it was a plain removal, and nothing of the product stays.
  [ -z "$(value_of "$index" "Hbx Update")" ] || fail "the removal after the update left it in the index"
else
  [ "$code" = "$busy" ] || fail "the removal during the update ended with $code, not 1618"
  log=$(value_of "$index" "Hbx Update")
  [ -n "$log" ] || fail "the update is no longer installed"
  [ -f "$(unix_of "$log")" ] || fail "the update's log is gone"
  pending=$(reg32 query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations || true)
  if grep -qiF "$log" <<<"$pending"; then fail "the update's log waits for its deletion at restart"; fi
  if grep -qiF "UnHarbex.exe" <<<"$pending" && [ -f "$uninstaller_unix" ]; then
    grep -qiF "$uninstaller_file" <<<"$pending" && fail "the uninstaller waits for its deletion at restart"
  fi
  retry remove "Hbx Update" || fail "the update could not be removed"
  [ -z "$(value_of "$index" "Hbx Update")" ] || fail "the update is still in the index"
fi

retry remove "Hbx Zero" || fail "Zero could not be removed"
echo "concurrency: all checks passed"
