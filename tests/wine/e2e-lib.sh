# Helpers of the end-to-end scripts that drive the real programs under Wine.
# Sourced after setting wine_run (tests/wine/wine-run.sh), work (the test's
# folder) and driver (uidriver.exe, copied into "$work/bin").

# A Unix path as Windows sees it (drive Z: is the Unix root).
winpath() { echo "Z:$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" | tr / '\\'; }
# A Windows path as a quoted word of a driver script.
quoted() { local path=$1; printf '"%s"' "${path//\\/\\\\}"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# reg.exe of the 32-bit side, which sees what a 32-bit program wrote.
reg32() { "$wine_run" 'C:\windows\syswow64\reg.exe' "$@" 2>/dev/null | tr -d '\r'; }
# A value's data as reg.exe prints it; empty when there is no such value.
value_of() { { reg32 query "$1" /v "$2" || true; } | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
key_exists() { reg32 query "$1" | grep -q "^HKEY_"; }
unix_of() { "$wine_run" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

# Runs the driver script given on standard input; its output is kept in
# "$work/NAME.log" and shown when a step fails.
drive() {
  local name=$1
  "$wine_run" "$work/bin/$(basename "$driver")" - >"$work/$name.log" 2>&1 || {
    cat "$work/$name.log" >&2
    fail "the $name run failed"
  }
  grep -q '^PASSED' "$work/$name.log" || { cat "$work/$name.log" >&2; fail "the $name run did not pass"; }
}

# Removes an installed product by its entry in the installation index.
uninstall_product() {
  local log
  log=$(value_of 'HKLM\Software\Ulverin\Harbex' "$1")
  if [ -n "$log" ]; then "$wine_run" 'C:\windows\UnHarbex.exe' "$log" /silent /noprompt >/dev/null 2>&1 || true; fi
}

# The screenshots a run took, as PNG files.
convert_shots() {
  local shot
  for shot in "$1"/*.bmp; do
    [ -e "$shot" ] || continue
    convert "$shot" "${shot%.bmp}.png" && rm -f "$shot"
  done
}
