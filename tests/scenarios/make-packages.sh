#!/usr/bin/env bash
# Builds the packages the scenarios share, once per test run, into WORK:
#   v1.pkg        release 1.0: a.txt, z.txt, Data\data.txt and old.txt
#   v2.pkg        release 2.0: the same files, new content, without old.txt
#   span.pkg      v2 in volumes of 16 KiB (a.txt spans .002 and .003)
#   full.pkg      release 2.0 into H:\Harbex Full, with a 2 MiB file
#   *.json        harbex-info list --json of each
# usage: make-packages.sh WINE_RUN HARBEX_BUILD.exe HARBEX_INFO.exe UNINSTALLER.exe WORK
# (the packages go to WORK/packages)
set -euo pipefail
wine_run=$1 builder=$2 info=$3 uninstaller=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)
winpath() { echo "Z:$1" | tr / '\\'; }

rm -rf "$work/packages"
mkdir -p "$work/packages"
cd "$work/packages"

# Text that compresses poorly, so that stored data is large enough to damage
# in its middle and to span volumes; the same bytes on every run.
noise() { python3 -c "import base64,random,sys; r=random.Random($1); sys.stdout.write(base64.b64encode(r.randbytes($2)).decode())"; }

project() {  # DIR VERSION APP RELEASE EXTRA_FILES NAME_SUFFIX
  local dir=$1
  mkdir -p "$dir/files"
  sed -e "s|@VERSION@|$2|" -e "s|@APP@|${3//\\/\\\\\\\\}|" -e "s|@RELEASE@|$4|" \
      -e "s|@EXTRA_FILES@|$5|" -e "s|@NAME_SUFFIX@|$6|" "$here/scenario-tool.toml.in" >"$dir/project.toml"
}

build() {  # DIR OUTPUT [OPTIONS]
  local dir=$1 out=$2; shift 2
  "$wine_run" "$builder" -q "$(winpath "$PWD/$dir/project.toml")" -o "$(winpath "$PWD/$out")" \
      --uninstaller "$(winpath "$uninstaller")" "$@"
  "$wine_run" "$info" list --json "$(winpath "$PWD/$out")" | tr -d '\r' >"${out%.pkg}.json"
}

project v1 1.0 '%PROGRAMFILES%\Harbex Scenarios' 2026-01-10 '    { source = "files/old.txt", mode = "always" },' ''
{ echo "alpha 1.0"; noise 1 30000; } >v1/files/a.txt
echo "zulu 1.0" >v1/files/z.txt
echo "data 1.0" >v1/files/data.txt
echo "old 1.0" >v1/files/old.txt

project v2 2.0 '%PROGRAMFILES%\Harbex Scenarios' 2026-03-20 '' ''
{ echo "alpha 2.0"; noise 2 30000; } >v2/files/a.txt
echo "zulu 2.0" >v2/files/z.txt
echo "data 2.0" >v2/files/data.txt

project full 2.0 'H:\Harbex Full' 2026-03-20 '    { source = "files/big.bin", mode = "always" },' ' Full'
cp v2/files/a.txt v2/files/z.txt v2/files/data.txt full/files/
noise 3 1600000 >full/files/big.bin

build v1 v1.pkg
build v2 v2.pkg
build v2 span.pkg --span-size 16384
build full full.pkg
ls -l
