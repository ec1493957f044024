#!/usr/bin/env bash
# The format's limits, measured: a package of 65,534 files (the most a
# package holds with its uninstaller) in two shapes, 300 folders and 20
# folders, and a package of one file of 2,147,483,647 bytes (the largest a
# package stores). For each: harbex-build, harbex-info test and extract
# (native; seconds and peak resident set), HarbexSetup.exe /silent and the
# uninstaller under Wine (seconds, files/s, MB/s, the engine's peak resident
# set read from its Wine process's VmHWM), and NSIS's installer and
# uninstaller of the same many-file trees in the same run.
#
#   bench/scale/run.sh            (or scripts/bench.sh scale)
#
# Environment: NATIVE_BUILD (bin/harbex-build, bin/harbex-info; default
# build/native), WIN32_BUILD (bin/HarbexSetup.exe, bin/UnHarbex.exe;
# default build/win32), BENCH_WORK (default /tmp/harbex-bench-scale: trees,
# packages, results; the trees are kept between runs), WINEPREFIX (default
# /tmp/wine-bench-scale, the benchmark's own), DISPLAY (default: an Xvfb of
# its own), SHAPES (default "many300 many20 big"), STAGES (default "native
# wine": the native tools, the runs under Wine; "wine" alone reuses the
# packages of an earlier run), ROUNDS (default 1: the runs under Wine of
# each shape, one after another, so that installer and uninstaller can be
# compared round by round), NSIS (default 1; 0 leaves NSIS's installer out).
# Needs about 6 GB of disk.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
native=${NATIVE_BUILD:-$root/build/native}
win32=${WIN32_BUILD:-$root/build/win32}
work=${BENCH_WORK:-/tmp/harbex-bench-scale}
shapes=${SHAPES:-many300 many20 big}
stages=${STAGES:-native wine}
rounds=${ROUNDS:-1}
nsis=${NSIS:-1}
export WINEPREFIX=${WINEPREFIX:-/tmp/wine-bench-scale}
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'

die() { echo "bench-scale: $*" >&2; exit 1; }
log() { echo "== $*" >&2; }
for tool in python3 wine wineserver /usr/bin/time; do
  command -v "$tool" >/dev/null || die "$tool is not installed (scripts/bootstrap.sh nsis time)"
done
[ -x "$native/bin/harbex-build" ] || die "no $native/bin/harbex-build"
[ "$nsis" = 0 ] || command -v makensis >/dev/null || die "makensis is not installed (scripts/bootstrap.sh nsis)"
[ -f "$win32/bin/HarbexSetup.exe" ] || die "no $win32/bin/HarbexSetup.exe"
trap 'echo "bench-scale: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
mkdir -p "$work"
results=$work/results.tsv
printf '# %s, %s processors, %s\n' "$(date -u '+%F %T')" "$(nproc)" "$(wine --version)" >>"$results"
record() { printf '%s\n' "$*" | tee -a "$results"; }

# ------------------------------------------------------------------ inputs
tree_of() { echo "$work/$1"; }
make_tree() {
  local shape=$1 dir
  dir=$(tree_of "$shape")
  [ -f "$dir.done" ] && return
  log "writing the $shape tree"
  case $shape in
    many300) python3 "$here/make-many.py" "$dir" 300 65533 ;;
    many20) python3 "$here/make-many.py" "$dir" 20 65533 ;;
    big)
      rm -rf "$dir" && mkdir -p "$dir"
      # yes ends on the broken pipe when head has its bytes.
      { yes 'A line of text repeated to the largest size a package stores, 2,147,483,647 bytes.' || true; } |
        head -c 2147483647 >"$dir/big.bin"
      ;;
  esac
  touch "$dir.done"
}

# timed LABEL COMMAND...: one line "LABEL seconds maxrss_kb".
timed() {
  local label=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null
  record "$label $(cat "$work/time.txt")"
}

printf 'stand-in uninstaller\n' >"$work/UnHarbex-standin.exe"
for shape in $shapes; do
  case " $stages " in *" native "*) ;; *) continue ;; esac
  make_tree "$shape"
  tree=$(tree_of "$shape")
  python3 "$root/bench/install/harbex-project.py" "$tree" 'C:\bench\harbex' >"$work/$shape.toml"
  uninstaller=$win32/bin/UnHarbex.exe
  [ -f "$uninstaller" ] || uninstaller=$work/UnHarbex-standin.exe
  log "$shape: builder, inspector ($(nproc) processors)"
  timed "build-j1 $shape" "$native/bin/harbex-build" "$work/$shape.toml" -o "$work/$shape-j1.pkg" -q -j 1 --uninstaller "$uninstaller"
  timed "build $shape" "$native/bin/harbex-build" "$work/$shape.toml" -o "$work/$shape.pkg" -q --uninstaller "$uninstaller"
  cmp -s "$work/$shape-j1.pkg" "$work/$shape.pkg" || die "$shape: one thread and $(nproc) gave different packages"
  rm -f "$work/$shape-j1.pkg"
  timed "info-test $shape" "$native/bin/harbex-info" test "$work/$shape.pkg"
  rm -rf "$work/extract"
  timed "info-extract $shape" "$native/bin/harbex-info" extract "$work/$shape.pkg" -d "$work/extract"
  rm -rf "$work/extract"
  if [ "$shape" != big ] && [ "$nsis" != 0 ]; then
    log "$shape: makensis"
    [ "$work/$shape-nsis.exe" -nt "$tree.done" ] ||
      makensis -V1 -DSOURCE="$tree" -DOUTFILE="$work/$shape-nsis.exe" "$root/bench/install/compare.nsi" >/dev/null
  fi
done

# -------------------------------------------------------------------- Wine
case " $stages " in *" wine "*) ;; *) log "results in $results"; exit 0 ;; esac
xvfb_pid=""
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
trap 'echo "bench-scale: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
if [ -z "${DISPLAY:-}" ]; then
  setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=:$(tr -d '[:space:]' <"$work/display")
fi
[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i </dev/null >"$work/wineboot.log" 2>&1; wineserver -w; }
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
drive=$WINEPREFIX/drive_c

# The highest VmHWM (KB) of this prefix's Wine processes whose command line
# holds NAME, sampled every 100 ms while the run lasts (another benchmark on
# the machine runs programs of the same name in a prefix of its own).
peak_of() {
  local name=$1 max=0 h p
  while [ -f "$work/running" ]; do
    for p in $(pgrep -f "[${name:0:1}]${name:1}" || true); do
      { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
      h=$(awk '/VmHWM/ {print $2}' "/proc/$p/status" 2>/dev/null || true)
      [ "${h:-0}" -gt "$max" ] && max=$h
    done
    sleep 0.1
  done
  echo "$max" >"$work/peak.txt"
}

# wine_timed LABEL FILES BYTES PROCESS COMMAND...: seconds, files/s, MB/s, peak KB.
wine_timed() {
  local label=$1 files=$2 bytes=$3 process=$4 t0 t1
  shift 4
  sync
  touch "$work/running"
  peak_of "$process" &
  local sampler=$!
  t0=$(date +%s%N)
  timeout 1800 wine "$@" </dev/null >/dev/null 2>&1 || die "$label failed"
  t1=$(date +%s%N)
  rm -f "$work/running"
  wait "$sampler"
  awk -v l="$label" -v ns=$((t1 - t0)) -v f="$files" -v b="$bytes" -v k="$(cat "$work/peak.txt")" \
    'BEGIN { s = ns / 1e9; printf "%s %.2f s %.0f files/s %.1f MB/s %d KB\n", l, s, f / s, b / 1e6 / s, k }' | tee -a "$results"
}

for shape in $shapes; do
  tree=$(tree_of "$shape")
  files=$(find "$tree" -type f | wc -l)
  bytes=$(du -sb "$tree" | cut -f1)
  for round in $(seq "$rounds"); do
    log "$shape under Wine, round $round of $rounds: $files files, $bytes bytes"
    rm -rf "$drive/bench" "$drive/windows/UnHarbex.exe"
    wine reg delete 'HKLM\Software\Ulverin\Harbex' /f >/dev/null 2>&1 || true
    mkdir -p "$drive/bench/stage"
    cp "$win32/bin/HarbexSetup.exe" "$drive/bench/stage/HarbexSetup.exe"
    cp "$work/$shape.pkg" "$drive/bench/stage/"
    wine_timed "engine $shape" "$files" "$bytes" HarbexSetup.exe \
      'C:\bench\stage\HarbexSetup.exe' "C:\\bench\\stage\\$shape.pkg" /silent
    diff -rq "$tree" "$drive/bench/harbex" | grep -v '^Only in .*harbex: ' && die "$shape: the installed files differ"
    if [ -f "$drive/windows/UnHarbex.exe" ]; then
      wine_timed "uninstall $shape" "$files" "$bytes" UnHarbex.exe \
        'C:\windows\UnHarbex.exe' 'C:\bench\harbex\Harbex.log' /silent /noprompt
    fi
    if [ "$shape" != big ] && [ "$nsis" != 0 ]; then
      cp "$work/$shape-nsis.exe" "$drive/bench/stage/"
      wine_timed "nsis $shape" "$files" "$bytes" "$shape-nsis.exe" \
        "C:\\bench\\stage\\$shape-nsis.exe" /S '/D=C:\bench\nsis'
      # _?= keeps the uninstaller in place, so that the run waits for it.
      wine_timed "nsis-uninstall $shape" "$files" "$bytes" Uninstall.exe \
        'C:\bench\nsis\Uninstall.exe' /S '_?=C:\bench\nsis'
    fi
    rm -rf "$drive/bench"
  done
done
log "results in $results"
