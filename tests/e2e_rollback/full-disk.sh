#!/usr/bin/env bash
# A full disk under Wine: a small drive of its own (a tmpfs of a few
# megabytes, drive V: of the prefix) that a product's files do not fit on.
# The components page's size line is not part of a silent run, so nothing
# stops the run before its files phase meets the full disk: the write of one
# file fails, the error prompt names it and is answered No, and the run ends
# with 1603.
#
#   first      rollback on, a first installation: the machine (drive V:,
#              drive C: and the registry) is as before the run
#   journal    rollback on, a first installation on a disk that is full
#              from the start: the journal's first line cannot be written,
#              so the run stops before its log is made, with the journal's
#              error, and the machine is as before
#   update     rollback on, an update each of whose files fits the disk's
#              free room, but not beside all the previous release's copies,
#              which wait until the run ends: the previous release as it
#              was, and its own uninstaller removes it
#   plain      rollback off, a first installation: the files written before
#              the full disk stay, whole, and no half-written one; the log
#              lists them, the index names the log, and the uninstaller
#              gives the machine back
#
# Mounting needs root (or sudo without a password); where it cannot be done
# the test is skipped (exit code 77).
# Exit codes arrive as their low byte: 1603 as 67.
#
# usage: full-disk.sh WINE_RUN WIN32_BIN_DIR MOUNTDRIVE.exe WORK_DIR
set -euo pipefail

wine_run=$1 bin=$2 mountdrive=$3 work=$4
driver=none
# shellcheck source=../wine/e2e-lib.sh
. "$(dirname "$0")/../wine/e2e-lib.sh"

readonly failed=67 skipped=77
readonly disk_kb=4096 mb=1048576
product="Full Disk"
index='HKLM\Software\Ulverin\Harbex'
native=$bin/../../native/bin
[ -x "$native/harbex-build" ] || fail "no native builder in $native"

# Mounting is root's: the test's own user, or sudo without a password.
as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; elif sudo -n true 2>/dev/null; then sudo -n "$@"; else
    echo "neither root nor sudo without a password" >&2
    return 1
  fi
}
# A run that was killed may have left its small file system mounted.
if mountpoint -q "$work/v" 2>/dev/null; then as_root umount -l "$work/v"; fi
rm -rf "$work"
mkdir -p "$work/engine" "$work/v"
cp "$bin/HarbexSetup.exe" "$mountdrive" "$work/engine/"
disk=$work/v
mountdrive() { "$wine_run" "$work/engine/$(basename "$mountdrive")" "$@"; }
# The drive belongs to the shared prefix and the mount to this machine:
# both go whatever happens.
cleanup() {
  uninstall_product "$product"
  mountdrive v - >/dev/null 2>&1 || true
  if mountpoint -q "$disk"; then as_root umount "$disk" 2>/dev/null || as_root umount -l "$disk" || true; fi
}
if ! as_root mount -t tmpfs -o "size=${disk_kb}k,uid=$(id -u),gid=$(id -g)" harbex-full-disk "$disk" 2>"$work/mount.err"; then
  echo "SKIP: a small file system cannot be mounted here: $(tr '\n' ' ' <"$work/mount.err")" >&2
  exit $skipped
fi
trap cleanup EXIT
trap 'exit 1' INT TERM
mountdrive v fixed "$disk" || fail "drive V: could not be mapped to the small file system"
app='V:\Full Disk'
[ "$(readlink -f "$(unix_of 'V:\')")" = "$(readlink -f "$disk")" ] ||
  fail "drive V: is not the small file system: $(unix_of 'V:\')"

# project NAME VERSION DATE ROLLBACK FILE...: a package of the product with
# FILEs of the folder "$work/files" in its application folder.
project() {
  local name=$1 version=$2 date=$3 rollback=$4 list="" file
  shift 4
  for file in "$@"; do list+="\"$file\", "; done
  cat >"$work/files/$name.toml" <<EOF
[package]
level = 1
rollback = $rollback

[product]
publisher = "Ulverin Tests"
name = "$product"
version = "$version"
release_date = 2026-12-01

[folders]
app = "%PROGRAMFILES%\\\\$product"

[[components]]
name = "Program"
description = "Everything."
selected = true
selectable = false

  [[components.folders]]
  path = "%APPFOLDER%"
  files = [${list%, }]
EOF
  find "$work/files" -type f -exec touch -d "$date" {} +
  "$native/harbex-build" -q "$work/files/$name.toml" -o "$work/$name.exe" \
    --launcher "$bin/HarbexLauncher.exe" --engine "$bin/HarbexSetup.exe" --uninstaller "$bin/UnHarbex.exe" >/dev/null
}
# Incompressible megabytes, so that the package is as large as the files.
noise() { head -c $(($2 * mb)) /dev/urandom >"$work/files/$1"; }

mkdir -p "$work/files"
echo "notes" >"$work/files/small.txt"
for n in 1 2 3 4 5 6; do noise "big$n.bin" 1; done
# Six megabytes on four.
project first 1.0 2026-12-01 true small.txt big1.bin big2.bin big3.bin big4.bin big5.bin big6.bin
project plain 1.0 2026-12-01 false small.txt big1.bin big2.bin big3.bin big4.bin big5.bin big6.bin
cp -a "$work/files" "$work/plain-files"
# Four files of 640 KB: each one's replacement, written beside it, fits the
# disk's free room, but not all four beside the previous release's copies.
quarter() { head -c $((mb * 5 / 8)) /dev/urandom >"$work/files/$1"; }
parts=(part1.bin part2.bin part3.bin part4.bin)
for file in "${parts[@]}"; do quarter "$file"; done
project release 1.0 2026-12-01 true small.txt "${parts[@]}"
for file in "${parts[@]}"; do quarter "$file"; done
echo "notes 1.1" >"$work/files/small.txt"
project update 1.1 2026-12-02 true small.txt "${parts[@]}"

drive_c=$(unix_of 'C:\')
files_state() {
  # Other tests use the temporary folders meanwhile: only the launcher's
  # private folders there (hbx-*) count.
  (cd "$drive_c" && find . -type f -printf 'file %P %s %T@\n' -o -type d -printf 'folder %P\n') |
    awk '{ n = split(tolower($2), part, "/") }
         part[1] == "users" && part[3] == "temp" && part[4] !~ /^hbx-/ { next }
         part[1] == "windows" && part[2] == "temp" && part[3] !~ /^hbx-/ { next }
         { print }' | sort
  (cd "$disk" && find . -mindepth 1 -type f -printf 'V: file %P %s %T@\n' -o -type d -printf 'V: folder %P\n') | sort
}
machine() {
  files_state
  for root in 'HKLM\Software' 'HKCU\Software'; do
    rm -f "$work/export.reg"
    "$wine_run" 'C:\windows\syswow64\reg.exe' export "$root" "$(winpath "$work/export.reg")" /y >/dev/null 2>&1 ||
      fail "the registry under $root could not be exported"
    # Wine's own keys (its desktop's settings) change with any program run;
    # the engine's "Setup" value, and so the product key that holds it, is
    # written by every session before its run.
    iconv -f UTF-16LE -t UTF-8 "$work/export.reg" | tr -d '\r' |
      grep -v -e '^"Setup"=' -e '^$' -e '^\[HKEY_LOCAL_MACHINE\\Software\\Ulverin\(\\Harbex\)\?\]$' |
      awk '/^\[/ { wine = index($0, "[HKEY_CURRENT_USER\\Software\\Wine") == 1 } !wine'
  done
}
same_machine() {  # BEFORE WHAT
  local after
  after=$(machine)
  if [ "$after" != "$1" ]; then
    diff <(echo "$1") <(echo "$after") >&2 || true
    fail "$2 did not give the machine back"
  fi
}
# After the uninstaller: the files as before, and no entry or index value of
# the product. (The shared uninstaller's count, and the index key that the
# last product leaves empty, are the uninstaller's to decide.)
removed() {  # BEFORE WHAT
  local after
  after=$(files_state)
  if [ "$after" != "$(echo "$1" | grep -e '^file ' -e '^folder ' -e '^V: ')" ]; then
    diff <(echo "$1" | grep -e '^file ' -e '^folder ' -e '^V: ') <(echo "$after") >&2 || true
    fail "$2 left files behind"
  fi
  ! key_exists "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product" ||
    fail "$2 left the uninstall entry"
  [ -z "$(value_of "$index" "$product")" ] || fail "$2 left the product in the index"
}
# install NAME: the package's setup.exe, unattended, into V:; its exit code.
install() {
  set +e
  "$wine_run" "$work/$1.exe" /silent /noprompt "/dir=$app" >"$work/$1.out" 2>"$work/$1.err"
  echo $?
  set -e
}
# The error prompt's line in the report of the run of NAME: text 73 for a
# file of the application folder, answered No.
report() { tr -d '\r' <"$work/$1.exe.noprompt.log"; }
expect_write_error() {
  report "$1" | grep -qE '^error: .*The file V:\\Full Disk\\[a-z0-9]+\.[a-z]+ could not be written\..*\[answered No\]$' ||
    { report "$1" >&2; fail "$1: no failed write was reported"; }
  report "$1" | tail -1 | grep -qx 'exit code 1603' || fail "$1: the report does not end with 1603"
}

uninstall_product "$product"
before=$(machine)

code=$(install first)
[ "$code" = "$failed" ] || { cat "$work/first.err" >&2; fail "the first installation ended with $code, not 1603"; }
expect_write_error first
same_machine "$before" "the first installation on a full disk"
echo "first: 1603, the machine as it was"

head -c $((disk_kb * 1024)) /dev/zero >"$disk/filler" 2>/dev/null || true
full=$(machine)
code=$(install first)
[ "$code" = "$failed" ] || { cat "$work/first.err" >&2; fail "the run on a full disk ended with $code, not 1603"; }
report first | grep -q '^error: .*The journal of the installation "V:\\Full Disk\\Harbex.journal" cannot be written\.' ||
  { report first >&2; fail "journal: the journal's error was not reported"; }
same_machine "$full" "the run whose journal met a full disk"
rm "$disk/filler"
echo "journal: 1603, stopped by its journal, the machine as it was"

code=$(install release)
[ "$code" = 0 ] || { cat "$work/release.err" >&2; fail "release 1.0 ended with $code"; }
installed=$(machine)
code=$(install update)
[ "$code" = "$failed" ] || { cat "$work/update.err" >&2; fail "the update ended with $code, not 1603"; }
expect_write_error update
same_machine "$installed" "the update on a full disk"
cmp -s "$disk/Full Disk/small.txt" <(echo notes) || fail "the program's file is not release 1.0's"
uninstall_product "$product"
removed "$before" "the uninstaller of release 1.0 after the failed update"
echo "update: 1603, release 1.0 as it was, and removed by its uninstaller"

code=$(install plain)
[ "$code" = "$failed" ] || { cat "$work/plain.err" >&2; fail "the installation without rollback ended with $code, not 1603"; }
expect_write_error plain
failed_file=$(report plain | sed -n 's/^error: .*The file V:\\Full Disk\\\([a-z0-9.]*\) could not be written.*/\1/p')
log=$(value_of "$index" "$product")
[ "$log" = "$app\\Harbex.log" ] || fail "the index names the log $log"
key_exists "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product" ||
  fail "the installation without rollback left no uninstall entry"
written=0
for file in small.txt big1.bin big2.bin big3.bin big4.bin big5.bin big6.bin; do
  [ "$file" = "$failed_file" ] && break
  cmp -s "$work/plain-files/$file" "$disk/Full Disk/$file" || fail "$file, written before the full disk, is not whole"
  grep -qF "$app\\$file" "$(unix_of "$log")" || fail "the log does not list $file"
  written=$((written + 1))
done
[ "$written" -ge 2 ] || fail "the disk was full after $written files"
[ ! -e "$disk/Full Disk/$failed_file" ] || fail "the half-written $failed_file was left"
uninstall_product "$product"
removed "$before" "the uninstaller after the failed installation without rollback"
echo "plain: 1603, $written files written and logged, removed by the uninstaller"
echo "full disk: all checks passed"
