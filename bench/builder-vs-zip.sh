#!/bin/sh
# Compares harbex-build with Debian's zip at level 6 on the same files, in
# the same run: wall time and output size.
#
#   bench/builder-vs-zip.sh [BUILD_DIR] [FILES_DIR]
#
# BUILD_DIR holds bin/harbex-build (default build/native). FILES_DIR is the
# tree to pack (default: a generated mix of text, source-like and
# incompressible files of about 40 MB).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/native}
builder=$build/bin/harbex-build
[ -x "$builder" ] || { echo "no $builder; build the harbex-build target first" >&2; exit 1; }
command -v zip >/dev/null || { echo "zip is not installed" >&2; exit 1; }

work=$(mktemp -d /tmp/harbex-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

files=${2:-}
if [ -z "$files" ]; then
  files=$work/input
  mkdir -p "$files/text" "$files/binary"
  # Inputs: repeated prose, the system's headers, and random bytes that do not compress.
  for i in $(seq 1 40); do
    seq 1 20000 | sed "s/^/line $i: the quick brown fox jumps over the lazy dog /" > "$files/text/doc$i.txt"
  done
  find /usr/include -maxdepth 1 -name '*.h' | head -300 | while read -r h; do cp "$h" "$files/text/"; done
  for i in 1 2 3 4; do head -c 4000000 /dev/urandom > "$files/binary/blob$i.bin"; done
fi

# One component installing the whole tree (top level and one level down).
project=$work/bench.toml
{
  cat <<'TOML'
[package]
level = 6
[product]
name = "Benchmark"
release_date = 2026-01-01
[folders]
app = "%PROGRAMFILES%\\Benchmark"
[[components]]
name = "All"
[[components.folders]]
path = "%APPFOLDER%"
TOML
  printf 'files = ["%s/*"]\n' "$files"
  for d in "$files"/*/; do
    [ -d "$d" ] || continue
    name=$(basename "$d")
    printf '%s\n' '[[components.folders.folders]]'
    printf 'name = "%s"\n' "$name"
    printf 'files = ["%s*"]\n' "$d"
  done
} > "$project"
printf 'stand-in uninstaller\n' > "$work/UnHarbex.exe"
# Top-level files only exist in a user-given tree; drop the pattern otherwise.
if [ -z "$(find "$files" -maxdepth 1 -type f | head -1)" ]; then
  sed -i "/^files = \[\"$(printf '%s' "$files" | sed 's/[\/&]/\\&/g')\/\*\"\]$/d" "$project"
fi

input=$(du -sb "$files" | cut -f1)
now() { date +%s.%N; }

t0=$(now)
"$builder" "$project" -o "$work/bench.pkg" --uninstaller "$work/UnHarbex.exe" -q
t1=$(now)
(cd "$files" && zip -q -6 -r "$work/bench.zip" .)
t2=$(now)

pkg=$(wc -c < "$work/bench.pkg")
zipsize=$(wc -c < "$work/bench.zip")
awk -v inp="$input" -v p="$pkg" -v z="$zipsize" -v tb="$(echo "$t1 - $t0" | bc)" -v tz="$(echo "$t2 - $t1" | bc)" 'BEGIN {
  printf "input          %12d bytes\n", inp
  printf "harbex-build   %12d bytes  %6.1f%%  %7.2f s\n", p, 100 * p / inp, tb
  printf "zip -6         %12d bytes  %6.1f%%  %7.2f s\n", z, 100 * z / inp, tz
  printf "size ratio harbex/zip %.3f, time ratio %.2f\n", p / z, (tz > 0 ? tb / tz : 0)
}'
