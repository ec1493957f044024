#!/usr/bin/env bash
# setup.exe, the one file a publisher ships, through the real programs
# under Wine: built from the sample by harbex-build, which finds the
# launcher, the engine and the uninstaller beside itself.
#
#   leave    interactive, the user leaves: 1602, and the folder setup.exe
#            was run from is as it was
#   install  /silent twice in a row (no restart between): 0 both times;
#            no copy of the engine and no private folder left in the
#            temporary folder, nor in the restart list; the second with
#            /log=FILE, which names each file kept and why
#   cut      a setup.exe cut short: 1603, with the message in a box, or on
#            the error stream with /noprompt
#   temp     a TEMP that names a device (NUL) or a folder too long for the
#            private folder (254 characters): 1603, and the message says so
#            or gives the system's reason
#   swap     another program of the user watches the temporary folder and
#            overwrites the engine's copy with its own program as soon as
#            it can write it: that program never runs in the engine's
#            place; setup.exe installs (its copy was made again) or refuses
#            with 1603 and says why
#   signed   built with --sign (osslsigncode and a certificate made on the
#            spot), one file and in volumes: setup.exe, the engine it
#            carries and the installed uninstaller verify; it installs, and
#            harbex-info finds it sound
#
# usage: setupexe.sh WINE_RUN HARBEX_BUILD.exe HARBEX_INFO.exe UIDRIVER.exe SAMPLE_DIR WORK_DIR SWAPWATCH.exe
set -euo pipefail
trap 'echo "setupexe.sh line $LINENO: $BASH_COMMAND" >&2' ERR

wine_run=$1 builder=$2 info=$3 driver=$4 sample=$5 work=$6 swapwatch=$7
# shellcheck source=../wine/e2e-lib.sh
. "$(dirname "$0")/../wine/e2e-lib.sh"

product="Example Notes"
title="Ulverin Samples $product 1.2 Setup"
index='HKLM\Software\Ulverin\Harbex'
session_manager='HKLM\System\CurrentControlSet\Control\Session Manager'

rm -rf "$work"
mkdir -p "$work/bin" "$work/download"
cd "$work"
cp "$driver" "$swapwatch" "$work/bin/"
(cd "$sample" && "$wine_run" "$builder" -q "$(winpath "$sample/example-notes.toml")" \
    -o "$(winpath "$work/download")\\setup.exe")
setup=$(quoted "$(winpath "$work/download/setup.exe")")
temp_unix=$(unix_of "$("$wine_run" 'C:\windows\syswow64\cmd.exe' /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')")

uninstall_product "$product"
# The folder itself (its time changes when anything is made or removed in
# it) and every file with its size and time.
listing() { find "$work/download" -printf '%P %s %T@\n' | sort; }
before=$(listing)
leftovers() {
  find "$temp_unix" -maxdepth 1 -iname 'hbx-*' | sed 's/^/left: /'
  { reg32 query "$session_manager" /v PendingFileRenameOperations || true; } | grep -io 'hbx-[^\\]*' | sed 's/^/pending: /' || true
}
# What an interrupted earlier run may have left is not this run's.
known=$(leftovers)

# ------------------------------------------------------------ leave
# By the keyboard: a pointer left over the Exit button would show its hint
# in the next program's window that opens beneath it.
drive leave <<UID
start $setup
wait-window caption="$title" timeout=90000
key alt+x
expect-exit 1602
UID
[ "$(listing)" = "$before" ] || fail "the download folder changed: $(listing)"
[ "$(leftovers)" = "$known" ] || fail "setup.exe left $(leftovers)"

# ------------------------------------------------------------ install
oplog="$work/operations.log"
for round in 1 2; do
  log_option=""
  [ "$round" = 2 ] && log_option=$(quoted "/log=$(winpath "$oplog")")
  drive "install-$round" <<UID
start $setup /silent /noprompt $log_option
expect-exit 0 timeout=120000
UID
  [ -n "$(value_of "$index" "$product")" ] || fail "round $round installed nothing"
  [ "$(leftovers)" = "$known" ] || fail "round $round left $(leftovers)"
done
tr -d '\r' <"$oplog" | grep -q 'file kept: .*ExampleNotes.cmd (the existing file is not older by date)$' ||
  { cat "$oplog" >&2; fail "the operation log does not say why the program was kept"; }
tr -d '\r' <"$oplog" | tail -1 | grep -q ' exit code 0$' || fail "the operation log does not end with the exit code"
uninstall_product "$product"

# ------------------------------------------------------------ cut
# Three quarters of it, as a download that stopped: wherever that falls.
head -c $(($(stat -c %s "$work/download/setup.exe") * 3 / 4)) "$work/download/setup.exe" >"$work/download/cut.exe"
cut=$(quoted "$(winpath "$work/download/cut.exe")")
drive cut <<UID
start $cut /silent /noprompt
expect-exit 1603
start $cut
expect-msgbox "This setup program is damaged: the installation it carries is missing or cut short. Please download it again." icon=error
answer-msgbox OK
expect-exit 1603
UID
grep -q "^error: This setup program is damaged" "$work/cut.log" || fail "the cut setup.exe wrote no error line"
# ------------------------------------------------------------ temp
win_setup=$(winpath "$work/download/setup.exe")
long_parent="$(winpath "$work")\\"
long_name=$(printf 'T%.0s' $(seq $((254 - ${#long_parent}))))
mkdir -p "$work/$long_name"
temp_run() {  # TEMP; prints the error stream and the exit code
  "$wine_run" 'C:\windows\syswow64\cmd.exe' /c "set TEMP=$1&& set TMP=$1&& $win_setup /silent /noprompt & echo rc=%errorlevel%" 2>&1 | tr -d '\r' || true
}
out=$(temp_run NUL)
grep -qx 'rc=1603' <<<"$out" || fail "TEMP=NUL: $out"
grep -qF 'error: The setup program cannot unpack into the temporary folder: TEMP names a device. Set TEMP to a folder.' \
  <<<"$out" || fail "TEMP=NUL: $out"
out=$(temp_run "$long_parent$long_name")
grep -qx 'rc=1603' <<<"$out" || fail "a long TEMP: $out"
grep -qF "error: The setup program could not make a private folder in $long_parent$long_name\\: " <<<"$out" ||
  fail "a long TEMP: $out"
grep -q 'folder in .*: [A-Z][a-z]' <<<"$out" || fail "a long TEMP gives no reason: $out"
rm -rf "${work:?}/$long_name"

# ------------------------------------------------------------ swap
rm -f "$work/swap-ready" "$work/swap-stop" "$work/swap-trace.txt"
"$wine_run" "$work/bin/swapwatch.exe" watch "$(winpath "$temp_unix")" "$(winpath "$work/swap-ready")" \
  "$(winpath "$work/swap-stop")" >"$work/swapwatch.log" 2>&1 &
watcher=$!
for _ in $(seq 600); do [ -e "$work/swap-ready" ] && break; sleep 0.1; done
[ -e "$work/swap-ready" ] || fail "the watcher did not start"
status=0
SWAPWATCH_TRACE=$(winpath "$work/swap-trace.txt") \
  "$wine_run" "$work/download/setup.exe" /silent /noprompt >"$work/swap.log" 2>&1 || status=$?
touch "$work/swap-stop"
wait "$watcher" || fail "the watcher failed: $(cat "$work/swapwatch.log")"
tr -d '\r' <"$work/swapwatch.log" | grep -q '^seen [1-9]' || fail "the watcher saw no copy: $(cat "$work/swapwatch.log")"
[ ! -e "$work/swap-trace.txt" ] || fail "another program ran in the engine's place: $(cat "$work/swap-trace.txt")"
case $status in
  0) [ -n "$(value_of "$index" "$product")" ] || fail "the swap run ended with 0 but installed nothing" ;;
  67) grep -q "^error: Another program changed the setup engine's copy" "$work/swap.log" ||
        fail "the swap run refused without saying why: $(cat "$work/swap.log")" ;;  # 1603
  *) fail "the swap run ended with $status (low byte): $(cat "$work/swap.log")" ;;
esac
echo "swap: exit $status, watcher $(tr -d '\r' <"$work/swapwatch.log")"
uninstall_product "$product"

# ------------------------------------------------------------ signed
openssl req -x509 -newkey rsa:2048 -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 -nodes \
  -subj "/CN=Harbex Test Publisher" 2>/dev/null
# The signer is a Linux program: the native builder of the build tree
# (build/native beside build/win32) runs it, with the Windows programs.
native_builder=$(dirname "$builder")/../../native/bin/harbex-build
[ -x "$native_builder" ] || fail "no native harbex-build at $native_builder"
sign="osslsigncode sign -certs $work/cert.pem -key $work/key.pem -n Example -in {in} -out {out}"
verify() { osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1 || { cat "$work/verify.log" >&2; fail "$2 does not verify"; }; }
mkdir -p "$work/signed" "$work/spanned"
# The uninstaller of the prefix (the build's, unsigned) is kept by an
# installation that brings the same release; it steps aside for the signed
# one while this part runs, and comes back afterwards.
shared_uninstaller=$(unix_of 'C:\windows\UnHarbex.exe')
[ -f "$shared_uninstaller" ] && cp -p "$shared_uninstaller" "$work/UnHarbex.saved"
restore_uninstaller() { if [ -f "$work/UnHarbex.saved" ]; then cp -p "$work/UnHarbex.saved" "$shared_uninstaller"; fi; }
trap restore_uninstaller EXIT
for shape in signed spanned; do
  span=(); [ "$shape" = spanned ] && span=(--span-size 6000000)
  "$native_builder" -q "$sample/example-notes.toml" -o "$work/$shape/setup.exe" \
    --launcher "$(dirname "$builder")/HarbexLauncher.exe" --engine "$(dirname "$builder")/HarbexSetup.exe" \
    --uninstaller "$(dirname "$builder")/UnHarbex.exe" "${span[@]}" --sign "$sign" >/dev/null
  verify "$work/$shape/setup.exe" "the $shape setup.exe"
  python3 - "$work/$shape/setup.exe" "$work/$shape/engine.exe" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
offset, size = struct.unpack_from('<II', data, 44)
open(sys.argv[2], 'wb').write(data[offset:offset + size])
PY
  verify "$work/$shape/engine.exe" "the engine the $shape setup.exe carries"
  "$wine_run" "$info" test "$(winpath "$work/$shape/setup.exe")" >"$work/$shape/test.log" 2>&1 ||
    { cat "$work/$shape/test.log" >&2; fail "harbex-info does not find the $shape setup.exe sound"; }
  rm -f "$shared_uninstaller"
  drive "$shape" <<UID
start $(quoted "$(winpath "$work/$shape/setup.exe")") /silent /noprompt
expect-exit 0 timeout=120000
UID
  uninstall=$(value_of "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product" UninstallString)
  program=${uninstall%% \"*}
  uninstaller=$(unix_of "${program//\"/}")
  [ -n "$uninstall" ] || fail "the $shape setup.exe registered no uninstall entry"
  verify "$uninstaller" "the installed uninstaller ($uninstall)"
  uninstall_product "$product"
done
echo "setupexe: all checks passed"
