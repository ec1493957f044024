#!/usr/bin/env bash
# What a user or an attacker can do to an installation:
#
#   changed   the log, in an application folder anyone may write, is given a
#             line naming someone's file: the uninstaller removes nothing and
#             names the log (1610), however the log's path is spelled (its
#             short name, "." and "..", a trailing dot, "\\?\"); an update
#             removes no obsolete file and takes nothing over; installed
#             again, the product comes off and the file stays
#   escape    a package whose file is named "..\..\evil.txt": 1603, nothing
#             written anywhere
#   link      an installed subfolder replaced by a link to someone's folder:
#             that folder and its files stay whole, the uninstaller names
#             what it left
#   long      a file whose path is longer than Windows takes: refused at
#             installation, and what was installed comes off
#   doubled   a component folder written with a doubled separator: installed
#             and removed
#   oplog     /log=FILE naming a link to someone's file, a second name of it,
#             a device: nothing written there, said once, the run goes on
#
# Exit codes arrive as their low byte: 1603 as 67, 1610 as 74.
#
# usage: hostile.sh WINE_RUN HARBEX_BUILD.exe UNINSTALLER.exe HARBEXSETUP.exe HOSTILE_PACKAGE.exe WORK_DIR
set -euo pipefail

wine_run=$1 builder=$2 uninstaller=$3 engine=$4 hostile=$5 work=$6
driver=none
# shellcheck source=../wine/e2e-lib.sh
. "$(dirname "$0")/../wine/e2e-lib.sh"

readonly failed=67 changed=74
index='HKLM\Software\Ulverin\Harbex'
products=("Hbx Guarded" "Hbx Escape" "Hbx Linked" "Hbx Long" "Hbx Doubled")

rm -rf "$work"
mkdir -p "$work/bin" "$work/files/Sub"
cd "$work"
cp "$engine" "$work/bin/HarbexSetup.exe"
for name in own old top; do echo "$name" >"$work/files/$name.txt"; done
echo "inner" >"$work/files/Sub/inner.txt"

project() {  # PRODUCT VERSION APP_FOLDER EXTRA_TOML [FILES...]
  local product=$1 version=$2 app=$3 extra=$4; shift 4
  cat <<TOML
[product]
publisher = "Ulverin Hostile"
name = "$product"
version = "$version"
release_date = 2026-12-0${version%%.*}

[folders]
app = "$app"

[[components]]
name = "Core"
description = "Everything."
selectable = false

  [[components.folders]]
  path = "%APPFOLDER%"
  files = [$(printf '"%s", ' "$@" | sed 's/, $//')]
$extra
TOML
}
build() {  # NAME PROJECT_TEXT
  printf '%s\n' "$2" >"$work/$1.toml"
  "$wine_run" "$builder" -q "$(winpath "$work/$1.toml")" -o "$(winpath "$work")\\$1.pkg" \
      --uninstaller "$(winpath "$uninstaller")" >"$work/$1.build.txt" 2>&1 || { cat "$work/$1.build.txt"; fail "$1 did not build"; }
}
# A copy of the engine for each session: it deletes its own file.
setup() {  # PACKAGE -> the exit code's low byte
  local copy="$work/bin/setup-$RANDOM$RANDOM.exe" code=0
  cp "$work/bin/HarbexSetup.exe" "$copy"
  "$wine_run" "$copy" "$(winpath "$1")" /silent /noprompt >/dev/null 2>&1 || code=$?
  return "$code"
}
remove() {  # PRODUCT -> the exit code's low byte
  local log code=0
  log=$(value_of "$index" "$1")
  [ -n "$log" ] || fail "$1 is not installed"
  "$wine_run" 'C:\windows\UnHarbex.exe' "$log" /silent /noprompt >"$work/remove.txt" 2>&1 || code=$?
  return "$code"
}
expect_code() {  # WANTED WHAT COMMAND...
  local wanted=$1 what=$2 code=0; shift 2
  "$@" || code=$?
  [ "$code" = "$wanted" ] || { cat "$work/remove.txt" 2>/dev/null || true; fail "$what ended with $code, not $wanted"; }
}

for product in "${products[@]}"; do uninstall_product "$product"; done
programs=$("$wine_run" 'C:\windows\syswow64\cmd.exe' /c 'echo %ProgramFiles%' 2>/dev/null | tr -d '\r')
programs_unix=$(unix_of "$programs")

# ------------------------------------------------------------ changed
mine="$work/mine.txt"
echo "a user's own file" >"$mine"
build guarded1 "$(project "Hbx Guarded" 1.0 '%PROGRAMFILES%\\Hbx Guarded' '[update]
remove_obsolete = true' files/own.txt files/old.txt)"
build guarded2 "$(project "Hbx Guarded" 2.0 '%PROGRAMFILES%\\Hbx Guarded' '[update]
remove_obsolete = true' files/own.txt)"
expect_code 0 "installing Guarded" setup "$work/guarded1.pkg"
log=$(value_of "$index" "Hbx Guarded")
log_unix=$(unix_of "$log")
app_unix=$(dirname "$log_unix")
# The user's file goes into the files section, as if installed.
sed -i "0,/^%%%\r\$/s//$(winpath "$mine" | sed 's/\\/\\\\/g')\r\n%%%\r/" "$log_unix"
grep -qF "mine.txt" "$log_unix" || fail "the log was not changed"
expect_code "$changed" "removing Guarded with a changed log" remove "Hbx Guarded"
[ -f "$mine" ] || fail "the uninstaller deleted the file the changed log named"
[ -f "$app_unix/own.txt" ] || fail "the uninstaller removed files of a changed log"
grep -qF "was changed" "$app_unix/UnHarbex-report.txt" || fail "the report does not say the log was changed"
grep -qiF "$log" "$app_unix/UnHarbex-report.txt" || fail "the report does not name the log"
echo "changed: the uninstaller refused the changed log"
# Every other spelling of the same log is the same log.
short=$("$wine_run" winepath -s "$log" 2>/dev/null | tr -d '\r')
[ -n "$short" ] && [ "${short^^}" != "${log^^}" ] || fail "no short spelling of $log ($short)"
app_win=${log%\\*} log_name=${log##*\\}
for spelling in "$short" "$app_win\\..\\${app_win##*\\}\\$log_name" "$app_win\\.\\$log_name" "$log." \
                "\\\\?\\$log"; do
  code=0
  "$wine_run" 'C:\windows\UnHarbex.exe' "$spelling" /silent /noprompt >"$work/remove.txt" 2>&1 || code=$?
  [ "$code" = "$changed" ] || { cat "$work/remove.txt"; fail "removing Guarded as $spelling ended with $code, not $changed"; }
  [ -f "$mine" ] || fail "the uninstaller deleted the file the changed log named, given $spelling"
done
echo "changed: refused however the log's path is spelled"

expect_code 0 "updating Guarded over a changed log" setup "$work/guarded2.pkg"
[ -f "$app_unix/old.txt" ] || fail "the update removed an obsolete file its changed log named"
[ -f "$mine" ] || fail "the update deleted the file the changed log named"
grep -qF "mine.txt" "$log_unix" && fail "the update took over the changed log's lines"
expect_code 0 "removing Guarded after the update" remove "Hbx Guarded"
[ -f "$mine" ] || fail "the removal deleted the user's file"
[ -f "$app_unix/own.txt" ] && fail "Guarded's own file stayed"
rm -rf "$app_unix"
echo "changed: the update took nothing from it; installed again, the product came off"

# ------------------------------------------------------------ escape
"$wine_run" "$hostile" "$(winpath "$work")\\escape.pkg" || fail "the hostile package was not written"
before=$(find "$(unix_of 'C:\')" -maxdepth 3 -name evil.txt 2>/dev/null | wc -l)
expect_code "$failed" "installing the package that leaves its folder" setup "$work/escape.pkg"
after=$(find "$(unix_of 'C:\')" -maxdepth 3 -name evil.txt 2>/dev/null | wc -l)
[ "$after" = "$before" ] || fail "evil.txt was written"
[ -e "$programs_unix/Hbx Escape" ] && fail "the application folder was made"
[ -z "$(value_of "$index" "Hbx Escape")" ] || fail "the product was registered"
grep -q "damaged" "$work/escape.pkg.noprompt.log" || fail "the record does not call the package damaged"
echo "escape: refused with nothing written"

# ------------------------------------------------------------ link
outside="$work/outside"
mkdir -p "$outside"
echo "someone's" >"$outside/user.txt"
echo "someone's inner" >"$outside/inner.txt"
build linked "$(project "Hbx Linked" 1.0 '%PROGRAMFILES%\\Hbx Linked' '
    [[components.folders.folders]]
    name = "Sub"
    files = ["files/Sub/inner.txt"]' files/top.txt)"
expect_code 0 "installing Linked" setup "$work/linked.pkg"
linked_app="$programs_unix/Hbx Linked"
[ -f "$linked_app/Sub/inner.txt" ] || fail "Linked's subfolder was not installed"
rm -rf "$linked_app/Sub"
ln -s "$outside" "$linked_app/Sub"
expect_code "$failed" "removing Linked through a link" remove "Hbx Linked"
[ -f "$outside/user.txt" ] && [ -f "$outside/inner.txt" ] || fail "the uninstaller deleted files through the link"
[ -f "$linked_app/top.txt" ] && fail "Linked's own file stayed"
grep -qF 'reached through the link' "$linked_app/UnHarbex-report.txt" || fail "the report does not name what was left"
rm "$linked_app/Sub" "$linked_app/UnHarbex-report.txt"
expect_code 0 "removing Linked once the link is gone" remove "Hbx Linked"
[ -f "$outside/user.txt" ] && [ -f "$outside/inner.txt" ] || fail "the outside folder lost a file"
[ -e "$linked_app" ] && fail "Linked's folder stayed"
echo "link: the outside folder stayed whole"

# ------------------------------------------------------------ long
long_folder="Hbx Long $(printf 'f%.0s' $(seq 1 200))"
long_name="$(printf 'n%.0s' $(seq 1 60)).txt"
cp "$work/files/own.txt" "$work/files/$long_name"
build long "$(project "Hbx Long" 1.0 "%PROGRAMFILES%\\\\$long_folder" '' files/own.txt "files/$long_name")"
code=0
setup "$work/long.pkg" || code=$?
[ -e "$programs_unix/$long_folder/$long_name" ] && fail "the file beyond the limit was installed"
if [ -n "$(value_of "$index" "Hbx Long")" ]; then
  expect_code 0 "removing Long" remove "Hbx Long"
fi
[ -e "$programs_unix/$long_folder" ] && fail "Long left its folder (setup ended with $code)"
echo "long: refused at installation (exit $code), nothing left behind"

# ------------------------------------------------------------ doubled
build doubled "$(project "Hbx Doubled" 1.0 '%PROGRAMFILES%\\Hbx Doubled\\' '
  [[components.folders]]
  path = "%APPFOLDER%\\\\Bin"
  files = ["files/top.txt"]' files/own.txt)"
expect_code 0 "installing Doubled" setup "$work/doubled.pkg"
doubled_log=$(unix_of "$(value_of "$index" "Hbx Doubled")")
grep -qF '\\' "$doubled_log" && fail "the log holds a doubled separator"
expect_code 0 "removing Doubled" remove "Hbx Doubled"
[ -e "$programs_unix/Hbx Doubled" ] && fail "Doubled left its folder"
echo "doubled: installed and removed"

# ------------------------------------------------------------ oplog
# /log=FILE names a link to someone's file, a second name of it, a device:
# the file stays whole, the log is said once to be unwritable, the run goes
# on (to its 1619: the package is missing).
victim="$work/victim.txt"
mkdir -p "$work/logs"
for planted in link hard device; do
  echo "someone's own" >"$victim"
  case $planted in
    link) ln -sf "$victim" "$work/logs/op.log"; oplog="$(winpath "$work/logs")\\op.log" ;;
    hard) rm -f "$work/logs/op.log"; ln "$victim" "$work/logs/op.log"; oplog="$(winpath "$work/logs")\\op.log" ;;
    device) oplog=COM1 ;;
  esac
  code=0
  cp "$work/bin/HarbexSetup.exe" "$work/bin/oplog.exe"
  "$wine_run" "$work/bin/oplog.exe" "$(winpath "$work")\\missing.pkg" /silent /noprompt "/log=$oplog" \
      >"$work/oplog.txt" 2>&1 || code=$?
  [ "$code" = 83 ] || { cat "$work/oplog.txt"; fail "the run with /log=$oplog ($planted) ended with $code, not 1619"; }
  [ "$(cat "$victim")" = "someone's own" ] || fail "/log= wrote through the $planted"
  [ "$(grep -c "operation log cannot be written" "$work/oplog.txt")" = 1 ] ||
    { cat "$work/oplog.txt"; fail "the unwritable log ($planted) was not said once"; }
  rm -f "$work/logs/op.log"
done
echo "oplog: no link, second name or device written"

echo "hostile: all checks passed"
