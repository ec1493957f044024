#!/bin/sh
# Compares harbex-build with Debian's zip at level 6 on the same files, in
# the same run: wall time and output size, the builder on one thread, on
# four and on every processor (its output the same bytes each time).
#
#   bench/builder-vs-zip.sh [BUILD_DIR] [FILES_DIR]
#
# BUILD_DIR holds bin/harbex-build (default build/native). FILES_DIR is the
# tree to pack (default: the installation benchmark's corpus, 2,430 files,
# 334 MB, written by bench/install/make-corpus.py). Both get level 6.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/native}
builder=$build/bin/harbex-build
[ -x "$builder" ] || { echo "no $builder; build the harbex-build target first" >&2; exit 1; }
command -v zip >/dev/null || { echo "zip is not installed" >&2; exit 1; }

work=$(mktemp -d /tmp/harbex-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

files=${2:-}
if [ -z "$files" ]; then
  files=$work/input
  python3 "$here/install/make-corpus.py" "$files" >/dev/null
fi
project=$work/bench.toml
python3 "$here/install/harbex-project.py" "$files" 'C:\bench\harbex' | sed 's/^level = 9$/level = 6/' >"$project"
printf 'stand-in uninstaller\n' >"$work/UnHarbex.exe"

input=$(du -sb "$files" | cut -f1)
cores=$(nproc)
now() { date +%s.%N; }
seconds() { echo "$2 - $1" | bc; }

printf 'input          %12d bytes, %d processors\n' "$input" "$cores"
t0=$(now)
(cd "$files" && zip -q -6 -r "$work/bench.zip" .)
t1=$(now)
tz=$(seconds "$t0" "$t1")
zipsize=$(wc -c <"$work/bench.zip")
printf 'zip -6         %12d bytes  %6.1f%%  %7.2f s\n' "$zipsize" "$(echo "100 * $zipsize / $input" | bc -l)" "$tz"
reference=""
for threads in 1 4 "$cores"; do
  t0=$(now)
  "$builder" "$project" -o "$work/bench-$threads.pkg" --uninstaller "$work/UnHarbex.exe" -q -j "$threads"
  t1=$(now)
  tb=$(seconds "$t0" "$t1")
  pkg=$(wc -c <"$work/bench-$threads.pkg")
  printf 'harbex-build -j %-3s %7d bytes  %6.1f%%  %7.2f s  %.2f times as fast as zip -6\n' "$threads" "$pkg" \
    "$(echo "100 * $pkg / $input" | bc -l)" "$tb" "$(echo "$tz / $tb" | bc -l)"
  if [ -z "$reference" ]; then reference=$work/bench-$threads.pkg
  else cmp -s "$reference" "$work/bench-$threads.pkg" || { echo "the packages of -j 1 and -j $threads differ" >&2; exit 1; }
  fi
done
echo "size ratio harbex/zip $(echo "$pkg / $zipsize" | bc -l | cut -c1-5); every thread count gave the same package"
