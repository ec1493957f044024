#!/bin/sh
# Builds the sample project as one file and as four volumes and has
# harbex-info test both.  Usage: sample-package.sh BUILD INFO PROJECT WORKDIR
set -eu
build=$1 info=$2 project=$3 work=$4
rm -rf "$work"
mkdir -p "$work/one" "$work/span"
# The real uninstaller is a Windows program of its own; any file stands in.
printf 'MZ stand-in uninstaller\n' > "$work/UnHarbex.exe"

"$build" "$project" -o "$work/one/ExampleNotes.pkg" --uninstaller "$work/UnHarbex.exe"
"$info" test "$work/one/ExampleNotes.pkg"

# A volume size that spreads the package over exactly four volumes.
size=$(wc -c < "$work/one/ExampleNotes.pkg")
span=$(( (size + 3) / 4 + 64 ))
"$build" "$project" -o "$work/span/ExampleNotes.pkg" --uninstaller "$work/UnHarbex.exe" --span-size "$span"
count=$(ls "$work/span" | wc -l)
if [ "$count" -ne 4 ]; then
  echo "expected 4 volumes with --span-size $span, got $count" >&2
  exit 1
fi
"$info" test "$work/span/ExampleNotes.pkg"

# The same project and inputs give the same bytes.
"$build" "$project" -o "$work/one/again.pkg" --uninstaller "$work/UnHarbex.exe" -q
cmp "$work/one/ExampleNotes.pkg" "$work/one/again.pkg"
