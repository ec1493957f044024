#!/usr/bin/env bash
# Runs the benchmarks, by hand (never part of make test):
#
#   scripts/bench.sh [reader] [install] [builder] [scale]   default: reader, install
#
#   reader   the package reader's decompression against plain zlib inflate
#            (Google Benchmark, bench/ReaderBench.cpp)
#   install  a whole installation under Wine against NSIS and unzip
#            (bench/install/run.sh; about 10 minutes; docs/PERFORMANCE.md)
#   builder  harbex-build on 1, 4 and every processor against zip -6
#            (bench/builder-vs-zip.sh)
#   scale    the format's limits: 65,534 files, one 2 GB file; builder,
#            inspector, engine and uninstaller against NSIS
#            (bench/scale/run.sh; about 20 minutes, 6 GB of disk)
#
# They use Release builds of their own in build/bench/native and
# build/bench/win32, so that the figures never come from a debug build.
# Environment: BENCH_JOBS (parallel compile jobs, default nproc); the
# install benchmark's own settings (RUNS, SCALE, ...) are passed through.
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${BENCH_JOBS:-$(nproc)}
native=$root/build/bench/native
win32=$root/build/bench/win32

what=("$@")
[ ${#what[@]} -gt 0 ] || what=(reader install)
for w in "${what[@]}"; do
  case $w in reader | install | builder | scale) ;; *) echo "usage: scripts/bench.sh [reader] [install] [builder] [scale]" >&2; exit 2 ;; esac
done

configure_native() {
  [ -f "$native/CMakeCache.txt" ] ||
    cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DHARBEX_BENCH=ON >/dev/null
}

for w in "${what[@]}"; do
  case $w in
    reader)
      configure_native
      cmake --build "$native" -j "$jobs" --target reader_bench
      echo "== reader benchmark"
      "$native/bin/reader_bench" --benchmark_min_time=0.5
      ;;
    install)
      # NSIS is the peer the installation is measured against.
      scripts/bootstrap.sh nsis
      configure_native
      [ -f "$win32/CMakeCache.txt" ] ||
        cmake -S . -B "$win32" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake" >/dev/null
      cmake --build "$native" -j "$jobs" --target harbex-build
      cmake --build "$win32" -j "$jobs" --target HarbexSetup
      # The uninstaller is carried by the package when the build has one.
      cmake --build "$win32" -j "$jobs" --target UnHarbex 2>/dev/null || true
      echo "== install benchmark"
      NATIVE_BUILD=$native WIN32_BUILD=$win32 bench/install/run.sh
      ;;
    builder)
      scripts/bootstrap.sh bc
      configure_native
      cmake --build "$native" -j "$jobs" --target harbex-build
      echo "== builder against zip -6"
      bench/builder-vs-zip.sh "$native"
      ;;
    scale)
      scripts/bootstrap.sh nsis time
      configure_native
      [ -f "$win32/CMakeCache.txt" ] ||
        cmake -S . -B "$win32" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake" >/dev/null
      cmake --build "$native" -j "$jobs" --target harbex-build harbex-info
      cmake --build "$win32" -j "$jobs" --target HarbexSetup UnHarbex
      echo "== scale benchmark"
      NATIVE_BUILD=$native WIN32_BUILD=$win32 bench/scale/run.sh
      ;;
  esac
done
