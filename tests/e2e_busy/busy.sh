#!/usr/bin/env bash
# The setup window under Wine while the run works on a long files phase
# (thousands of small files): another program that asks the window for its
# caption gets an answer within a second every time, as it does before and
# after the run. A screenshot of the progress page mid-run goes to
# WORK_DIR/shots.
#
# usage: busy.sh WINE_RUN HARBEX_BUILD.exe UNINSTALLER.exe HARBEXSETUP.exe UIDRIVER.exe ASKTEXT.exe WORK_DIR
set -euo pipefail

wine_run=$1 builder=$2 uninstaller=$3 engine=$4 driver=$5 asker=$6 work=$7
# shellcheck source=../wine/e2e-lib.sh
. "$(dirname "$0")/../wine/e2e-lib.sh"

product="Harbex Busy Test"
title="Ulverin Tests $product 1.0 Setup"

rm -rf "$work"
mkdir -p "$work/bin" "$work/project/files" "$work/shots"
cd "$work"
# The engine deletes its own file at the end, so it runs from a copy.
cp "$engine" "$driver" "$asker" "$work/bin/"
for i in $(seq 1 3000); do printf 'file %d\n' "$i" >"$work/project/files/f$i.txt"; done
cat >"$work/project/project.toml" <<TOML
[product]
publisher = "Ulverin Tests"
name = "$product"
version = "1.0"
release_date = 2026-12-01

[folders]
app = "%PROGRAMFILES%\\\\$product"

[[components]]
name = "Program"
description = "Many small files."
selectable = false

  [[components.folders]]
  path = "%APPFOLDER%"
  files = ["files/**"]
TOML
(cd "$work/project" && "$wine_run" "$builder" -q "$(winpath "$work/project/project.toml")" \
    -o "$(winpath "$work")\\Busy.pkg" --uninstaller "$(winpath "$uninstaller")")
package=$(quoted "$(winpath "$work/Busy.pkg")")
setup=$(quoted "$(winpath "$work/bin/$(basename "$engine")")")

uninstall_product "$product"
trap 'uninstall_product "$product"' EXIT

"$wine_run" "$work/bin/$(basename "$asker")" "$title" >"$work/ask.log" 2>&1 &
asker_pid=$!
drive run <<UID
start $setup $package
wait-window caption="$title" timeout=90000
click text=Install
sleep 3000
screenshot $(quoted "$(winpath "$work/shots")\\progress.bmp")
expect-text text=Done "&Done" timeout=120000
click text=Done
expect-exit 0
UID
wait "$asker_pid" || fail "the asking program never saw the setup window"
cat "$work/ask.log"
read -r asks unanswered longest seen < <(tr -d '\r' <"$work/ask.log" |
  sed -n 's/^run asks=\([0-9]*\) unanswered=\([0-9]*\) longest=\([0-9]*\) seen=\([0-9]*\)$/\1 \2 \3 \4/p')
[ "${seen:-0}" = 1 ] || fail "the asking program never saw the run at work"
[ "$unanswered" = 0 ] || fail "the window left $unanswered of $asks asks unanswered during the run (longest $longest ms)"
[ "$asks" -ge 5 ] || fail "the run was too short to tell: $asks asks"
convert_shots "$work/shots"
echo "busy: all checks passed"
