#!/usr/bin/env bash
# The Debian package of the tools, as make package makes it: unpacked into a
# folder of its own (the layout apt installs), its harbex-build answers
# --version and, from another folder, builds the sample's setup.exe with
# the Windows programs of share/harbex, which its harbex-info finds sound.
#
# usage: package-deb.sh NATIVE_BUILD_DIR SAMPLE_PROJECT WORK_DIR
set -euo pipefail

build=$1 project=$2 work=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/package" "$work/root" "$work/elsewhere"
(cd "$build" && cpack -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/package/harbex-tools_*.deb)
dpkg-deb -x "$deb" "$work/root"
for program in HarbexSetup.exe HarbexLauncher.exe UnHarbex.exe; do
  [ -f "$work/root/usr/share/harbex/$program" ] || fail "the package lacks share/harbex/$program"
done
"$work/root/usr/bin/harbex-build" --version | grep -qx "harbex-build [0-9.]*" || fail "harbex-build --version"
"$work/root/usr/bin/harbex-info" --version | grep -qx "harbex-info [0-9.]*" || fail "harbex-info --version"
cp -r "$(dirname "$project")/." "$work/elsewhere/"
cd "$work/elsewhere"
"$work/root/usr/bin/harbex-build" -q "$(basename "$project")" -o setup.exe || fail "the packaged harbex-build failed"
"$work/root/usr/bin/harbex-info" test setup.exe | grep -q "sound" || fail "the packaged harbex-info does not find setup.exe sound"
cmp -s <(head -c 2 setup.exe) <(printf MZ) || fail "setup.exe is no program"
echo "package-deb: all checks passed"
