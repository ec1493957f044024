#!/usr/bin/env bash
# Installs E2E Ledger under Wine twice, the way users get it: a package
# built by harbex-build, HarbexSetup.exe PACKAGE /silent, then a newer
# release over it. After each run it looks at what a user and an
# administrator can see: the files with their contents and dates, the
# registry through reg.exe, the shortcuts through the shell's link object,
# the internet shortcuts' lines and the installation log, line by line.
#
# usage: install-e2e.sh WINE_RUN BIN_DIR HARBEX_BUILD UNINSTALLER SOURCE_DIR WORK_DIR
#   BIN_DIR holds HarbexSetup.exe, uidriver.exe, linkinfo.exe and the COM
#   fixtures; HARBEX_WINE_ENV names the test run's Wine environment.
#
# The product's traces are removed before the first run and at the end, so
# that the script can run again in the same prefix.
set -euo pipefail

wine_run=$1 bin=$2 builder=$3 uninstaller=$4 here=$5 work=$6
# shellcheck disable=SC1090
[ -n "${HARBEX_WINE_ENV:-}" ] && . "$HARBEX_WINE_ENV"
: "${WINEPREFIX:?no Wine prefix: set HARBEX_WINE_ENV or WINEPREFIX}"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# ------------------------------------------------------------ helpers
wine_do() { timeout 120 "$wine_run" "$@" </dev/null; }

# reg.exe of the 32-bit side: it sees the registry as the setup engine does.
reg32() { wine_do 'C:\windows\syswow64\reg.exe' "$@" 2>/dev/null | tr -d '\r'; }

# The data of one value, or nothing when it is missing.
reg_value() {
  local select=(/v "$2")
  [ "$2" = '(Default)' ] && select=(/ve)
  # A missing value is an empty answer, not a failure of the script.
  { reg32 query "$1" "${select[@]}" || true; } | awk -v name="$2" '
    /^    / { sub(/^    /, ""); n = split($0, f, "    "); if (f[1] == name) { print f[3]; exit } }'
}

# Every value below a key, one line each: key|name|type|data, sorted.
reg_dump() {
  reg32 query "$1" /s | awk -v OFS='|' '
    /^HKEY_/ { key = $0; next }
    /^    / { sub(/^    /, ""); n = split($0, f, "    "); print key, f[1], f[2], f[3] }' | LC_ALL=C sort
}

# C:\x\y -> the file inside the prefix. The folders of the prefix carry the
# case that Wine's registry gives them, and the engine creates the rest.
unix_path() {
  local path=${1#[Cc]:}
  printf '%s' "$WINEPREFIX/drive_c${path//\\//}"
}

# A Unix path as Windows programs under Wine name it (drive Z: is the root).
win_path() { printf 'Z:%s' "${1//\//\\}"; }

# Replaces the prefix's folders in an expected text.
fill() {
  local text
  text=$(cat)
  text=${text//@PROGRAMFILES@/"$program_files"}
  text=${text//@COMMONFILES@/"$common_files"}
  text=${text//@PROGRAMS@/"$programs"}
  text=${text//@DESKTOP@/"$desktop"}
  text=${text//@WINDOWS@/"$windows"}
  printf '%s\n' "$text"
}

# expect_same WHAT EXPECTED ACTUAL (files)
expect_same() {
  if ! diff -u --label "expected $1" --label "actual $1" "$2" "$3" >"$work/diff.txt"; then
    fail "$1 differs:"
    cat "$work/diff.txt" >&2
  fi
}

# expect_equal WHAT EXPECTED ACTUAL (texts)
expect_equal() {
  [ "$2" = "$3" ] || fail "$1: expected \"$2\", actual \"$3\""
}

# A path inside a quoted driver word: backslashes doubled.
driver_word() { printf '"%s"' "${1//\\/\\\\}"; }

run_driver() {
  local name=$1
  timeout 240 "$wine_run" "$bin/uidriver.exe" - >"$work/$name.out" 2>&1
  local status=$?
  tr -d '\r' <"$work/$name.out"
  return $status
}

# ------------------------------------------------------------ the prefix
windows=$(reg_value 'HKLM\Software\Microsoft\Windows NT\CurrentVersion' SystemRoot)
program_files=$(reg_value 'HKLM\Software\Microsoft\Windows\CurrentVersion' ProgramFilesDir)
common_files=$(reg_value 'HKLM\Software\Microsoft\Windows\CurrentVersion' CommonFilesDir)
programs=$(reg_value 'HKLM\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' 'Common Programs')
desktop=$(reg_value 'HKLM\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' 'Common Desktop')
for folder in windows program_files common_files programs desktop; do
  [ -n "${!folder}" ] || { echo "install-e2e: the prefix names no $folder folder" >&2; exit 1; }
done
echo "prefix folders: windows=$windows programs=$program_files common=$common_files menu=$programs desktop=$desktop"

app=$program_files'\Ulverin E2E Ledger'
shared=$common_files'\Ulverin E2E'
menu=$programs'\E2E Ledger'
log=$app'\Harbex.log'
index_key='HKLM\Software\Ulverin\Harbex'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\E2E Ledger'
shared_dlls='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'
class_key='HKCR\CLSID\{3F2A9C41-7D58-4B1E-A6C3-95E0D4B7F201}'
typelib_key='HKCR\TypeLib\{6C1A0F52-3B7E-4D21-9E6A-2F5B8C4D7A10}'
unharbex=$windows'\UnHarbex.exe'

clean_product() {
  reg32 delete "$index_key" /v 'E2E Ledger' /f >/dev/null || true
  for key in "$uninstall_key" 'HKLM\Software\Proving Ledger' 'HKCU\Software\Proving Ledger' \
             'HKCR\.e2eledger' 'HKCR\e2eledgerfile' "$class_key" "$typelib_key"; do
    reg32 delete "$key" /f >/dev/null || true
  done
  reg32 delete "$shared_dlls" /v "$shared\\LedgerShared.dll" /f >/dev/null || true
  rm -rf "$(unix_path "$app")" "$(unix_path "$shared")" "$(unix_path "$menu")"
  rm -f "$(unix_path "$desktop\\Ledger.lnk")"
}

# The uninstaller's file and count belong to every product installed with
# this engine: remember them, and put them back at the end.
unharbex_existed=no
[ -f "$(unix_path "$unharbex")" ] && unharbex_existed=yes
unharbex_count=$(reg_value "$shared_dlls" "$unharbex")

restore_machine() {
  clean_product
  if [ -n "$unharbex_count" ]; then
    reg32 add "$shared_dlls" /v "$unharbex" /t REG_DWORD /d "$((unharbex_count))" /f >/dev/null || true
  else
    reg32 delete "$shared_dlls" /v "$unharbex" /f >/dev/null || true
  fi
  [ "$unharbex_existed" = yes ] || rm -f "$(unix_path "$unharbex")"
}

clean_product
trap restore_machine EXIT

# A shared file's count is the number of products that hold it. The first
# installation of a product adds one to the count it finds (at least 2);
# without a count, a file that was there before has another owner (2), one
# the run creates has only this product (1). An update or a reinstall of
# the same product keeps the count as it is.
first_count() {
  local before=$1 existed=$2
  if [ -n "$before" ]; then
    echo $((before + 1 > 2 ? before + 1 : 2))
  elif [ "$existed" = yes ]; then
    echo 2
  else
    echo 1
  fi
}

# ------------------------------------------------------------ the project
rm -rf "$work/project" "$work/release1" "$work/release2" "$work/engine"
mkdir -p "$work/project/files" "$work/engine"
# The engine removes its own file at the end of a session (at the next
# restart, which for Wine is the next start of the prefix): run a copy, as
# the setup launcher does, and keep the build's program.
cp "$bin/HarbexSetup.exe" "$work/engine/HarbexSetup.exe"
engine=$(driver_word "$(win_path "$work/engine/HarbexSetup.exe")")
files=$work/project/files

# make_input NAME DATE CONTENT
make_input() {
  printf '%s\r\n' "$3" >"$files/$1"
  touch -d "$2" "$files/$1"
}
make_input readme.txt '2025-03-01 09:00:00' 'E2E Ledger keeps the books of the end-to-end test.'
make_input Ledger.exe '2025-03-02 10:00:00' 'MZ stand-in for the ledger program'
make_input notes.txt '2025-03-03 11:00:00' 'Notes of the first release.'
make_input ledger.dat '2025-03-05 13:00:00' 'ledger data, first release'
make_input template.dat '2025-03-06 14:00:00' 'template data'
make_input LedgerShared.dll '2025-03-07 15:00:00' 'MZ stand-in for a library several products share'
make_input report.txt '2025-03-08 16:00:00' 'report template'
for fixture in HarbexTestServer_ok.dll HarbexTestTypes.tlb; do
  cp "$bin/$fixture" "$files/$fixture"
  touch -d '2025-03-04 12:00:00' "$files/$fixture"
done

# build_release N VERSION DATE
build_release() {
  local project=$work/project/ledger-$1.toml
  sed -e "s/@VERSION@/$2/" -e "s/@RELEASE_DATE@/$3/" "$here/ledger.toml.in" >"$project"
  [ "$1" = 1 ] || sed -i '/# first release only/d' "$project"
  mkdir -p "$work/release$1"
  timeout 120 "$wine_run" "$builder" "$(win_path "$project")" -o "$(win_path "$work/release$1/Ledger.pkg")" \
    --uninstaller "$(win_path "$uninstaller")" -q \
    </dev/null || { echo "install-e2e: harbex-build failed on release $1" >&2; exit 1; }
}

install_silently() {
  local package
  package=$(driver_word "$(win_path "$work/release$1/Ledger.pkg")")
  if ! printf '%s\n' "start $engine $package /silent" 'expect-exit 0 timeout=180000' | run_driver "silent-$1"; then
    echo "install-e2e: release $1: the silent installation did not end with exit code 0" >&2
    exit 1
  fi
}

# ------------------------------------------------------------ the checks
# check_file WINDOWS_PATH SOURCE: same bytes, same last-write time.
check_file() {
  local target
  target=$(unix_path "$1")
  if [ ! -f "$target" ]; then
    fail "$1 was not installed"
    return
  fi
  cmp -s "$2" "$target" || fail "$1 does not hold the package's content"
  # The package keeps dates as DOS times, in steps of two seconds.
  local stamp
  stamp=$(date -r "$2" +%s)
  expect_equal "date of $1" "$(date -d "@$((stamp - stamp % 2))" '+%F %T')" "$(date -r "$target" '+%F %T')"
}

check_files() {
  check_file "$app\\readme.txt" "$files/readme.txt"
  check_file "$app\\Ledger.exe" "$files/Ledger.exe"
  check_file "$app\\HarbexTestServer_ok.dll" "$files/HarbexTestServer_ok.dll"
  check_file "$app\\HarbexTestTypes.tlb" "$files/HarbexTestTypes.tlb"
  check_file "$app\\Data\\ledger.dat" "$files/ledger.dat"
  check_file "$app\\Data\\template.dat" "$files/template.dat"
  check_file "$app\\Reports\\report.txt" "$files/report.txt"
  check_file "$shared\\LedgerShared.dll" "$files/LedgerShared.dll"
  if [ "$unharbex_existed" = no ]; then
    check_file "$unharbex" "$uninstaller"
  elif [ ! -f "$(unix_path "$unharbex")" ]; then
    fail "$unharbex is gone"
  fi
}

# check_log EXPECTED: the index names the log, and the log says this.
check_log() {
  expect_equal "the installation index's value" "$log" "$(reg_value "$index_key" 'E2E Ledger')"
  local actual
  actual=$(unix_path "$log")
  if [ ! -f "$actual" ]; then
    fail "no log at $log"
    return
  fi
  fill <"$here/$1" | sed 's/$/\r/' >"$work/expected.log"
  expect_same "$log" "$work/expected.log" "$actual"
}

# check_registry VERSION
check_registry() {
  fill >"$work/expected.reg" <<EOF
HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\E2E Ledger|DisplayName|REG_SZ|Ulverin Proving E2E Ledger $1
HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\E2E Ledger|UninstallString|REG_SZ|@WINDOWS@\\UnHarbex.exe "@PROGRAMFILES@\\Ulverin E2E Ledger\\Harbex.log"
HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\E2E Ledger|QuietUninstallString|REG_SZ|@WINDOWS@\\UnHarbex.exe "@PROGRAMFILES@\\Ulverin E2E Ledger\\Harbex.log" /silent /noprompt
HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\E2E Ledger|DisplayVersion|REG_SZ|$1
HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\E2E Ledger|Publisher|REG_SZ|Ulverin Proving
HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\E2E Ledger|URLInfoAbout|REG_SZ|https://proving.example.org
HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\E2E Ledger|InstallLocation|REG_SZ|@PROGRAMFILES@\\Ulverin E2E Ledger
HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\E2E Ledger|DisplayIcon|REG_SZ|@WINDOWS@\\UnHarbex.exe
HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\E2E Ledger|EstimatedSize|REG_DWORD|(KB)
HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\E2E Ledger|NoModify|REG_DWORD|0x1
HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\E2E Ledger|NoRepair|REG_DWORD|0x1
HKEY_LOCAL_MACHINE\\Software\\Proving Ledger|(Default)|REG_SZ|ledger
HKEY_LOCAL_MACHINE\\Software\\Proving Ledger|InstallFolder|REG_SZ|@PROGRAMFILES@\\Ulverin E2E Ledger\\Data
HKEY_LOCAL_MACHINE\\Software\\Proving Ledger|Note|REG_SZ|kept as %APPFOLDER% stands
HKEY_LOCAL_MACHINE\\Software\\Proving Ledger|Placement|REG_BINARY|2C0000000100
HKEY_LOCAL_MACHINE\\Software\\Proving Ledger|Revision|REG_DWORD|0x7
HKEY_CURRENT_USER\\Software\\Proving Ledger\\Settings|Theme|REG_SZ|plain
HKEY_CLASSES_ROOT\\.e2eledger|(Default)|REG_SZ|e2eledgerfile
HKEY_CLASSES_ROOT\\e2eledgerfile|(Default)|REG_SZ|E2E Ledger book
HKEY_CLASSES_ROOT\\e2eledgerfile\\DefaultIcon|(Default)|REG_SZ|@PROGRAMFILES@\\Ulverin E2E Ledger\\Ledger.exe,2
HKEY_CLASSES_ROOT\\e2eledgerfile\\shell\\open\\command|(Default)|REG_SZ|"@PROGRAMFILES@\\Ulverin E2E Ledger\\Ledger.exe" "%1"
HKEY_CLASSES_ROOT\\e2eledgerfile\\shell\\print\\command|(Default)|REG_SZ|"@PROGRAMFILES@\\Ulverin E2E Ledger\\Ledger.exe" /print "%1"
EOF
  LC_ALL=C sort -o "$work/expected.reg" "$work/expected.reg"
  {
    for key in "$uninstall_key" 'HKLM\Software\Proving Ledger' 'HKCU\Software\Proving Ledger' \
               'HKCR\.e2eledger' 'HKCR\e2eledgerfile'; do
      reg_dump "$key"
    done
  } | sed 's/|EstimatedSize|REG_DWORD|0x[1-9a-f][0-9a-f]*$/|EstimatedSize|REG_DWORD|(KB)/' | LC_ALL=C sort >"$work/actual.reg"
  expect_same "registry values of the product" "$work/expected.reg" "$work/actual.reg"
}

# check_registrations: the COM class and the type library, as registered.
check_registrations() {
  expect_equal "the class's server" "$app\\HarbexTestServer_ok.dll" "$(reg_value "$class_key\\InprocServer32" '(Default)')"
  expect_equal "the class's marker" "Harbex test server" "$(reg_value "$class_key" Marker)"
  expect_equal "the type library's file" "$app\\HarbexTestTypes.tlb" "$(reg_value "$typelib_key\\1.0\\0\\win32" '(Default)')"
  expect_equal "the type library's name" "Harbex test type library" "$(reg_value "$typelib_key\\1.0" '(Default)')"
  expect_equal "the type library's help folder" "$app\\" "$(reg_value "$typelib_key\\1.0\\HELPDIR" '(Default)')"
}

# check_counts SHARED_COUNT UNHARBEX_COUNT
check_counts() {
  expect_equal "shared count of LedgerShared.dll" "0x$(printf '%x' "$1")" "$(reg_value "$shared_dlls" "$shared\\LedgerShared.dll")"
  expect_equal "shared count of UnHarbex.exe" "0x$(printf '%x' "$2")" "$(reg_value "$shared_dlls" "$unharbex")"
}

# check_links VERSION
check_links() {
  local uninstall_link="$menu\\Uninstall Ulverin Proving E2E Ledger $1.lnk"
  fill >"$work/expected.links" <<EOF
link @PROGRAMS@\\E2E Ledger\\E2E Ledger.lnk
  target=@PROGRAMFILES@\\Ulverin E2E Ledger\\Ledger.exe
  arguments=/open
  description=Keep the books
  working=@PROGRAMFILES@\\Ulverin E2E Ledger
  icon=@PROGRAMFILES@\\Ulverin E2E Ledger\\Ledger.exe,1
link @DESKTOP@\\Ledger.lnk
  target=@PROGRAMFILES@\\Ulverin E2E Ledger\\Ledger.exe
  arguments=
  description=E2E Ledger on the desktop
  working=@PROGRAMFILES@\\Ulverin E2E Ledger
  icon=,0
link $uninstall_link
  target=@WINDOWS@\\UnHarbex.exe
  arguments="@PROGRAMFILES@\\Ulverin E2E Ledger\\Harbex.log"
  description=Remove Ulverin Proving E2E Ledger $1 from this computer
  working=@WINDOWS@
  icon=,0
EOF
  wine_do "$bin/linkinfo.exe" "$menu\\E2E Ledger.lnk" "$desktop\\Ledger.lnk" "$uninstall_link" 2>/dev/null |
    tr -d '\r' >"$work/actual.links" || true
  expect_same "shortcuts" "$work/expected.links" "$work/actual.links"

  printf '[InternetShortcut]\r\nURL=https://proving.example.org/ledger\r\nIconFile=%s\r\nIconIndex=2\r\n' \
    "$app\\Ledger.exe" >"$work/expected.url"
  expect_same "the menu's internet shortcut" "$work/expected.url" "$(unix_path "$menu\\E2E Ledger on the web.url")"
  printf '[InternetShortcut]\r\nURL=https://proving.example.org/reports\r\n' >"$work/expected.url"
  expect_same "the reports' internet shortcut" "$work/expected.url" "$(unix_path "$app\\Reports\\Reports online.url")"
}

# ------------------------------------------------------------ release 1.0
echo "== release 1.0: build and install silently"
build_release 1 1.0 2025-03-14
install_silently 1
check_files
check_file "$app\\notes.txt" "$files/notes.txt"
check_log first-release.log
check_registry 1.0
check_registrations
shared_count=$(first_count "" no)
unharbex_expected=$(first_count "$unharbex_count" "$unharbex_existed")
check_counts "$shared_count" "$unharbex_expected"
check_links 1.0

# ------------------------------------------------------------ release 1.1
# A later release: ledger.dat changed, notes.txt dropped.
echo "== release 1.1: build, show the welcome screen, install silently"
cp -p "$files/notes.txt" "$work/notes-1.0.txt"
make_input ledger.dat '2025-06-18 14:30:00' 'ledger data, second release'
build_release 2 1.1 2025-06-20

package=$(driver_word "$(win_path "$work/release2/Ledger.pkg")")
welcome_51="Ulverin Proving E2E Ledger 1.0 is already installed on this computer."
welcome_52="This package holds a newer release."
welcome_53="Installing it will update the product."
{
  echo "start $engine $package"
  echo 'wait-window caption="Ulverin Proving E2E Ledger 1.1 Setup" timeout=90000'
  for line in "$welcome_51" "$welcome_52" "$welcome_53"; do
    echo "expect-text \"text=$line\" \"$line\""
  done
  echo list
  echo 'click text=Exit'
  echo 'expect-exit 1602'
} | run_driver welcome || fail "release 1.1: the welcome screen did not show the update"

# The three lines, visible, one below the other and in this order; Install
# stays the default button.
listed=$(tr -d '\r' <"$work/welcome.out" | grep -E '^  Static\[' || true)
order=$(grep -n -F -e "text=\"$welcome_51\"" -e "text=\"$welcome_52\"" -e "text=\"$welcome_53\"" <<<"$listed" || true)
tops=$(sed -n 's/.* rect=[0-9]*,\([0-9]*\),.*/\1/p' <<<"$order")
first=$(cut -d: -f1 <<<"$order" | head -n 1)
expect_equal "welcome lines 51, 52, 53 in order" \
  "$welcome_51|$welcome_52|$welcome_53" "$(sed 's/.* text="\([^"]*\)".*/\1/' <<<"$order" | paste -sd'|')"
expect_equal "welcome lines on consecutive rows" "$first $((first + 1)) $((first + 2))" "$(cut -d: -f1 <<<"$order" | paste -sd' ')"
[ "$(sort -n <<<"$tops" | uniq)" = "$tops" ] && [ "$(wc -l <<<"$tops")" = 3 ] ||
  fail "welcome lines do not go down the window: tops $(paste -sd' ' <<<"$tops")"
grep "text=\"$welcome_51\"" <<<"$listed" | grep -q ' visible ' || fail "welcome line 51 is not visible"
grep -q -F 'text="This package holds the same release."' <<<"$listed" && fail "the welcome screen also calls it the same release"
tr -d '\r' <"$work/welcome.out" | grep -E '^  Button\[[0-9]+\] .*text="&Install"' | grep -q ' default' ||
  fail "Install is not the default button of an update"

install_silently 2
check_files
# Dropped by the new release, kept for the uninstaller: still there and logged.
check_file "$app\\notes.txt" "$work/notes-1.0.txt"
[ -f "$(unix_path "$menu\\Uninstall Ulverin Proving E2E Ledger 1.0.lnk")" ] ||
  fail "the first release's uninstaller shortcut is gone although obsolete files are kept"
check_log second-release.log
check_registry 1.1
check_registrations
check_counts "$shared_count" "$unharbex_expected"
check_links 1.1

if [ "$failures" -ne 0 ]; then
  echo "install-e2e: $failures check(s) failed" >&2
  exit 1
fi
echo "install-e2e: every check held"
