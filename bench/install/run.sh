#!/usr/bin/env bash
# Installation throughput under Wine: HarbexSetup.exe /silent against an NSIS
# installer (zlib, /S) of the same files under the same Wine, and unzip of
# the same files natively, in one run. Prints medians of several rounds;
# the programs take turns in a rotating order, so that the drift of a shared
# machine falls on all of them alike. See docs/PERFORMANCE.md.
#
#   bench/install/run.sh
#
# Environment (all optional):
#   RUNS           timed rounds (default 5), after one untimed round that
#                  warms the caches and checks every program's output
#   SCALE          size factor of the generated files (default 1; 0.1 for a
#                  quick trial of the harness; the file count stays)
#   NATIVE_BUILD   folder with bin/harbex-build (default build/native)
#   WIN32_BUILD    folder with bin/HarbexSetup.exe (default build/win32)
#   BENCH_WORK     corpus, packages and results (default /tmp/harbex-bench-install)
#   WINEPREFIX     the Wine prefix (default /tmp/wine-bench; made when missing)
#   DISPLAY        an X server to use; without one an Xvfb is started
#   RUN_TIMEOUT    seconds one installation may take (default 900)
#   NOCHECK        1: also the engine with /nocheck, to show what its check costs
#   CPUS           a taskset list (e.g. 3): every program runs on those
#                  processors only; the shared wineserver does not
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=${RUNS:-5}
scale=${SCALE:-1}
native=$(cd "${NATIVE_BUILD:-$root/build/native}" && pwd)
win32=$(cd "${WIN32_BUILD:-$root/build/win32}" && pwd)
work=${BENCH_WORK:-/tmp/harbex-bench-install}
run_timeout=${RUN_TIMEOUT:-900}
export WINEPREFIX=${WINEPREFIX:-/tmp/wine-bench}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

builder=$native/bin/harbex-build
engine=$win32/bin/HarbexSetup.exe
uninstaller=$win32/bin/UnHarbex.exe

die() { echo "bench-install: $*" >&2; exit 1; }
trap 'echo "bench-install: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
[ -x "$builder" ] || die "no $builder (build the native tools first: make native)"
[ -f "$engine" ] || die "no $engine (build the Windows programs first: make win32)"
for tool in python3 wine wineserver makensis zip unzip; do
  command -v "$tool" >/dev/null || die "$tool is not installed"
done
mkdir -p "$work"
work=$(cd "$work" && pwd)

log() { echo "== $*" >&2; }
now() { date +%s%N; }
stamp_of() { cat "$@" | sha1sum | cut -c1-16; }

# ------------------------------------------------------------------ inputs
# The corpus and the packages are made again only when what they are made
# from changed (the generator, the scale, the builder, the engine, the
# template).
corpus=$work/corpus
tiny=$work/tiny
stamp=$(printf '%s %s' "$(stamp_of "$here/make-corpus.py")" "$scale")
if [ "$(cat "$work/corpus.stamp" 2>/dev/null)" != "$stamp" ]; then
  log "generating the corpus (scale $scale)"
  rm -f "$work/corpus.stamp"
  python3 "$here/make-corpus.py" "$corpus" --scale "$scale" >&2
  echo "$stamp" >"$work/corpus.stamp"
fi
# The fixed costs of each program (start, package opening, uninstaller,
# registry, log) are measured on a package of one small file.
if [ ! -f "$tiny/Readme.txt" ]; then
  mkdir -p "$tiny"
  printf 'One small file, to measure what an installation costs besides its files.\r\n' >"$tiny/Readme.txt"
  touch -d 2026-01-01T00:00:00Z "$tiny/Readme.txt"
fi
files=$(find "$corpus" -type f | wc -l)
folders=$(find "$corpus" -mindepth 1 -type d | wc -l)
bytes=$(find "$corpus" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d", s }')

out=$work/out
mkdir -p "$out"
if [ ! -f "$uninstaller" ]; then
  # Any program serves: the run only copies and registers it.
  uninstaller=$win32/bin/harbex-info.exe
  [ -f "$uninstaller" ] || die "no UnHarbex.exe or stand-in in $win32/bin"
fi

# build_inputs NAME TREE: the Harbex package, the NSIS installer and the zip
# archive of TREE, each installing into C:\bench\PROGRAM.
build_inputs() {
  local name=$1 tree=$2
  local s
  s=$(printf '%s %s %s' "$(stamp_of "$builder" "$uninstaller" "$here/harbex-project.py" "$here/compare.nsi")" \
      "$(cat "$work/corpus.stamp")" "$(stat -c %Y "$tree")")
  [ "$(cat "$out/$name.stamp" 2>/dev/null)" = "$s" ] && return
  rm -f "$out/$name.stamp"
  log "building the $name inputs: harbex-build, makensis, zip"
  python3 "$here/harbex-project.py" "$tree" 'C:\bench\harbex' >"$out/$name.toml"
  "$builder" "$out/$name.toml" -o "$out/$name.pkg" --uninstaller "$uninstaller" -q
  makensis -V1 -DSOURCE="$tree" -DOUTFILE="$out/$name-nsis.exe" "$here/compare.nsi" >&2
  rm -f "$out/$name.zip"
  (cd "$tree" && zip -q -r -9 -X "$out/$name.zip" .)
  echo "$s" >"$out/$name.stamp"
}
build_inputs full "$corpus"
build_inputs tiny "$tiny"

# -------------------------------------------------------------------- Wine
xvfb_pid=""
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || die "Xvfb is not installed and DISPLAY is not set"
  rm -f "$work/display"
  setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || die "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
  export DISPLAY=:$(tr -d '[:space:]' <"$work/display")
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  log "creating the Wine prefix $WINEPREFIX"
  wineboot -i </dev/null >"$work/wineboot.log" 2>&1 || die "wineboot -i failed; see $work/wineboot.log"
  wineserver -w
fi
# A persistent server: no program of the run pays for starting one. The
# prefix is the benchmark's own: a server left from an interrupted run (or
# started with other settings) is ended first.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1

drive=$WINEPREFIX/drive_c
stage=$drive/bench/pkg
rm -rf "$drive/bench"
mkdir -p "$stage"
for name in full tiny; do
  cp "$out/$name.pkg" "$out/$name-nsis.exe" "$stage/"
done

# Undoes what an installation left, so that every run is a first
# installation into a missing folder: the targets, the Harbex product's
# index value and uninstall entry, and the restart list (where the engine
# schedules its own copy for deletion).
reset_reg=$work/reset.reg
cat >"$reset_reg" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Wow6432Node\Ulverin\Harbex]
"Install Benchmark"=-

[-HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Install Benchmark]

[-HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\InstallBenchmark]

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Session Manager]
"PendingFileRenameOperations"=-
REG
reset_machine() {
  rm -rf "$drive/bench/harbex" "$drive/bench/nocheck" "$drive/bench/nsis" "$drive/bench/unzip" "$drive/windows/UnHarbex.exe"
  wine regedit /s "$(printf 'Z:%s' "$reset_reg" | tr / '\\')" </dev/null >/dev/null 2>&1
  # The engine deletes its own file at the next restart: each run gets a copy.
  cp "$engine" "$stage/HarbexSetup.exe"
  # What the previous run wrote reaches the disk before the next one starts.
  sync
}

# CPUS: the programs see only those processors (what a machine with fewer
# of them would give the engine's threads).
pin=()
if [ -n "${CPUS:-}" ]; then
  command -v taskset >/dev/null || die "CPUS needs taskset (util-linux)"
  pin=(taskset -c "$CPUS")
fi

# run_one PROGRAM NAME: one installation of input NAME; prints nanoseconds.
run_one() {
  local program=$1 name=$2 t0 t1 rc=0
  reset_machine
  t0=$(now)
  case $program in
    harbex) timeout "$run_timeout" "${pin[@]}" wine "$stage/HarbexSetup.exe" "C:\\bench\\pkg\\$name.pkg" /silent </dev/null || rc=$? ;;
    nocheck)
      timeout "$run_timeout" "${pin[@]}" wine "$stage/HarbexSetup.exe" "C:\\bench\\pkg\\$name.pkg" /silent /nocheck </dev/null || rc=$?
      mv "$drive/bench/harbex" "$drive/bench/nocheck"
      ;;
    nsis) timeout "$run_timeout" "${pin[@]}" wine "$stage/$name-nsis.exe" /S '/D=C:\bench\nsis' </dev/null || rc=$? ;;
    unzip) "${pin[@]}" unzip -q "$out/$name.zip" -d "$drive/bench/unzip" </dev/null || rc=$? ;;
  esac
  t1=$(now)
  [ "$rc" = 0 ] || die "$program on $name ended with status $rc"
  echo $((t1 - t0))
}

# check_output PROGRAM TREE: every file of TREE arrived intact (the target
# may hold more: a log, an uninstaller).
check_output() {
  local program=$1 tree=$2 problems
  problems=$(diff -rq "$tree" "$drive/bench/$program" | grep -v "^Only in $drive/bench/$program" || true)
  [ -z "$problems" ] || die "$program did not install the files faithfully:
$(echo "$problems" | head -n 10)"
  # Dates: the installers keep the packaged files' dates, as unzip does.
  local stale
  stale=$(cd "$drive/bench/$program" && find . -type f ! -newermt 2026-01-02 ! -name Harbex.log | wc -l)
  [ "$stale" -ge "$(find "$tree" -type f | wc -l)" ] || log "note: $program did not keep every file's date"
}

programs=(harbex nsis unzip)
# NOCHECK=1: the engine also without its check of the stored files, which
# shows what the check costs.
[ "${NOCHECK:-0}" = 1 ] && programs+=(nocheck)
results=$work/results.tsv
: >"$results"
load_start=$(cut -d' ' -f1-3 /proc/loadavg)

log "untimed round: warming the caches, checking each program's output"
for p in "${programs[@]}"; do
  run_one "$p" full >/dev/null
  check_output "$p" "$corpus"
  run_one "$p" tiny >/dev/null
done

for r in $(seq 1 "$runs"); do
  order=()
  for i in "${!programs[@]}"; do order+=("${programs[$(((r + i) % ${#programs[@]}))]}"); done
  log "round $r of $runs: ${order[*]}"
  for p in "${order[@]}"; do
    printf '%s\tfull\t%s\n' "$p" "$(run_one "$p" full)" >>"$results"
    printf '%s\ttiny\t%s\n' "$p" "$(run_one "$p" tiny)" >>"$results"
  done
done
reset_machine

# ------------------------------------------------------------------ report
cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
mem=$(awk '/MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo)
fs=$(df -T "$drive" | awk 'NR == 2 { print $2 }')
echo "machine: $cpu, $(nproc) CPUs, $mem; $(uname -sr); $(wine --version); target file system $fs"
rev=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
[ -z "$(git -C "$root" status --porcelain -- src 2>/dev/null)" ] || rev="$rev (with uncommitted changes in src)"
# Only a build of this checkout is known to come from its commit.
case "$engine" in
  "$root"/*) echo "engine: $engine built from $rev" ;;
  *) echo "engine: $engine (a build from elsewhere; this checkout is at $rev)" ;;
esac
echo "corpus: $files files, $folders folders, $bytes bytes; packages: harbex $(stat -c %s "$out/full.pkg"), nsis $(stat -c %s "$out/full-nsis.exe"), zip $(stat -c %s "$out/full.zip") bytes"
echo "rounds: $runs timed (order rotated), after one untimed round"
[ -z "${CPUS:-}" ] || echo "programs pinned to processors $CPUS (taskset); the wineserver is not"
echo "load average (1, 5, 15 min): $load_start at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end"
echo
python3 - "$results" "$files" "$bytes" <<'PY'
import statistics, sys
path, files, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
runs = {}
for line in open(path):
    program, name, ns = line.split()
    runs.setdefault((program, name), []).append(int(ns) / 1e9)
med = {k: statistics.median(v) for k, v in runs.items()}
print("| program | runs (s) | median (s) | fixed cost (s) | files (s) | MB/s | files/s |")
print("|---|---|---|---|---|---|---|")
rate = {}
for program, label in [("harbex", "HarbexSetup.exe /silent (Wine)"), ("nocheck", "HarbexSetup.exe /silent /nocheck (Wine)"),
                       ("nsis", "NSIS 3 zlib /S (Wine)"), ("unzip", "unzip (native)")]:
    if (program, "full") not in med: continue
    whole, fixed = med[(program, "full")], med[(program, "tiny")]
    net = max(whole - fixed, 1e-9)
    rate[program] = size / net
    print("| %s | %s | %.2f | %.2f | %.2f | %.1f | %.0f |" % (
        label, " ".join("%.2f" % t for t in runs[(program, "full")]), whole, fixed, net,
        size / net / 1e6, files / net))
print()
print("files phase throughput, Harbex / NSIS: %.2f (whole runs: %.2f); Harbex / unzip: %.2f" % (
    rate["harbex"] / rate["nsis"], med[("nsis", "full")] / med[("harbex", "full")], rate["harbex"] / rate["unzip"]))
if "nocheck" in rate:
    print("the check of the stored files: %.2f s of the whole run (%.2f s against %.2f s with /nocheck)" % (
        med[("harbex", "full")] - med[("nocheck", "full")], med[("harbex", "full")], med[("nocheck", "full")]))
PY
