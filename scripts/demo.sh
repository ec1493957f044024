#!/usr/bin/env bash
# make demo: shows the setup engine under Wine, after both builds.
#
# Builds the sample product of examples/ with harbex-build into setup.exe,
# the one file a publisher ships (the launcher, the engine and the setup
# data), and installs it.
# With the caller's X display (DISPLAY set) it installs through the wizard,
# to watch: every page from the welcome screen through the readme, the
# components, the advanced pages, the licence and the identity page to the
# run and the done page, each with a screenshot in build/demo/*.png, and the
# buttons clicked by the UI driver. Without a display it installs silently, on an X server of its
# own. Then it prints what was installed: the installation log, the registry
# values that make the product known, and the shortcuts as the shell reads
# them. Every message is read back through the driver and answered, so the
# demo runs unattended either way.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
win32=${HARBEX_WIN32_BUILD_DIR:-$root/build/win32}
native=${HARBEX_NATIVE_BUILD_DIR:-$root/build/native}
bin=$win32/bin
demo=$root/build/demo
wine_state=$demo/wine

for program in "$bin/HarbexSetup.exe" "$bin/HarbexLauncher.exe" "$bin/uidriver.exe" "$bin/UnHarbex.exe" \
               "$bin/linkinfo.exe" "$native/bin/harbex-build"; do
  if [ ! -f "$program" ]; then
    echo "demo: $program is missing; run make win32 native first" >&2
    exit 1
  fi
done
mkdir -p "$demo"
rm -f "$demo"/*.png

# ------------------------------------------------------------ the package
echo "demo: building setup.exe of the sample with harbex-build"
setup_exe=$demo/setup.exe
"$native/bin/harbex-build" "$root/examples/sample/example-notes.toml" -o "$setup_exe" --uninstaller "$bin/UnHarbex.exe" \
  --launcher "$bin/HarbexLauncher.exe" --engine "$bin/HarbexSetup.exe"

# ------------------------------------------------------------ Wine and X
setup_opts=(--uninstaller "$bin/UnHarbex.exe")
interactive=no
if [ -n "${DISPLAY:-}" ]; then
  setup_opts+=(--use-display)
  interactive=yes
fi
echo "demo: preparing Wine (the first time takes about half a minute)"
"$root/tests/wine/wine-setup.sh" "$wine_state" "${setup_opts[@]}"
trap '"$root/tests/wine/wine-cleanup.sh" "$wine_state"' EXIT
export HARBEX_WINE_ENV=$wine_state/env
# shellcheck disable=SC1090
. "$HARBEX_WINE_ENV"

# The engine removes its own file when a session ends (at the next restart,
# which for Wine is the next start of the prefix, as just happened), as it
# does where the setup launcher unpacked it: so the demo runs a copy.
mkdir -p "$demo/engine"
cp "$bin/HarbexSetup.exe" "$demo/engine/HarbexSetup.exe"

# ------------------------------------------------------------ the driver
# The driver runs each step as its line arrives, so the demo can take a
# screenshot while a window is up and answer it afterwards.
coproc DRIVER { "$root/tests/wine/wine-run.sh" "$bin/uidriver.exe" - 2>&1; }

send() { printf '%s\n' "$*" >&"${DRIVER[1]}"; }

# Prints the driver's lines until one matches the pattern; fails on a
# failed step, on the end of the driver or after SECONDS (default 60) of
# silence.
# The lines read are kept in heard.
await() {
  local line
  heard=()
  while IFS= read -r -t "${2:-60}" line <&"${DRIVER[0]}"; do
    line=${line%$'\r'}
    heard+=("$line")
    echo "  | $line"
    case $line in
      FAIL* | "SCRIPT ERROR"*) return 1 ;;
      $1) return 0 ;;
    esac
  done
  echo "demo: the driver stopped answering" >&2
  return 1
}

screenshot() {
  import -window root "$demo/$1.png" && echo "demo: screenshot $demo/$1.png"
}

# ------------------------------------------------------------ the scenes
engine_alone() {
  echo "demo: HarbexSetup.exe started without a package"
  send start "$(driver_path "$demo/engine/HarbexSetup.exe")"
  send read-msgbox
  await "msgbox icon=*"
  screenshot engine-alone
  send answer-msgbox OK
  send wait-exit
  await "exit-code *"
}

# A Unix path as a quoted word of a driver step (drive Z: is the Unix root).
driver_path() {
  local path="Z:${1//\//\\}"
  printf '"%s"' "${path//\\/\\\\}"
}

title="Ulverin Samples Example Notes 1.2"

install_interactively() {
  echo "demo: installing $title through the wizard"
  local shots
  shots=$(driver_path "$demo")
  shots=${shots%\"}
  send start "$(driver_path "$setup_exe")"
  send wait-window "caption=\"$title Setup\"" timeout=90000
  # Each page as the user sees it, from the welcome screen to the end.
  send screenshot "$shots\\\\welcome.bmp\""
  send click text=Readme
  send screenshot "$shots\\\\readme.bmp\""
  send click '"text=< Back"'
  send click text=Components
  send screenshot "$shots\\\\components.bmp\""
  send click '"text=< Back"'
  # The advanced path: folders, file types, then every component with its
  # folders and files; Proceed there leads to the licence.
  send click text=Advanced
  send screenshot "$shots\\\\folders.bmp\""
  send click '"text=Proceed >"'
  send screenshot "$shots\\\\file-types.bmp\""
  send click '"text=Proceed >"'
  send click '"text=Show folders and files"'
  # The tree is rebuilt with every folder and file; let it paint.
  send tree class=SysTreeView32
  send sleep 1000
  send screenshot "$shots\\\\components-advanced.bmp\""
  send click '"text=Proceed >"'
  send expect-text '"text=I Accept"' '"I &Accept"'
  send screenshot "$shots\\\\licence.bmp\""
  send click '"text=I Accept"'
  send expect-text text=Name: '"&Name:"'
  # A second demo shows the name stored by the first: typed over, not after.
  send key Home
  send key shift+End
  send type '"A. Demo User"'
  send key alt+C
  send key Home
  send key shift+End
  send type '"Ulverin Samples"'
  send screenshot "$shots\\\\identity.bmp\""
  send click '"text=Proceed >"'
  send expect-text text=Done '"&Done"' timeout=180000
  send screenshot "$shots\\\\done-page.bmp\""
  send click text=Done
  send expect-exit 0 timeout=60000
  await "exit-code *" 300
  local shot
  for shot in "$demo"/*.bmp; do
    convert "$shot" "${shot%.bmp}.png" && rm -f "$shot" && echo "demo: screenshot ${shot%.bmp}.png"
  done
}

install_silently() {
  echo "demo: installing $title silently"
  send start "$(driver_path "$setup_exe")" /silent
  send expect-exit 0 timeout=180000
  await "exit-code *" 190
}

reg32() { timeout 60 "$root/tests/wine/wine-run.sh" 'C:\windows\syswow64\reg.exe' "$@" </dev/null 2>/dev/null | tr -d '\r'; }

show_installation() {
  local log app_unix
  log=$(reg32 query 'HKLM\Software\Ulverin\Harbex' /v 'Example Notes' |
        awk '/^    / { sub(/^    /, ""); split($0, f, "    "); print f[3] }')
  if [ -z "$log" ]; then
    echo "demo: the installation index names no log for Example Notes" >&2
    return 1
  fi
  app_unix=$WINEPREFIX/drive_c${log#[Cc]:}
  app_unix=${app_unix//\\//}

  echo
  echo "=== The installation log: $log"
  tr -d '\r' <"$app_unix"
  echo
  echo "=== The installation index and the uninstall entry (reg.exe query)"
  reg32 query 'HKLM\Software\Ulverin\Harbex'
  reg32 query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Example Notes'
  echo "=== The product's own registry values"
  reg32 query 'HKCU\Software\Ulverin Samples\Example Notes' /s
  echo "=== Its file type"
  reg32 query 'HKCR\.exnote'
  reg32 query 'HKCR\exnotefile' /s
  echo "=== The shortcuts, as the shell reads them"
  local links=() line
  while IFS= read -r line; do
    line=${line%$'\r'}
    case $line in
      *.lnk) links+=("$line") ;;
      *.url) echo "internet shortcut $line"
             tr -d '\r' <"$WINEPREFIX/drive_c$(sed 's/^[Cc]://; s/\\/\//g' <<<"$line")" | sed 's/^/  /' ;;
    esac
  done <"$app_unix"
  [ ${#links[@]} -eq 0 ] || timeout 60 "$root/tests/wine/wine-run.sh" "$bin/linkinfo.exe" "${links[@]}" </dev/null | tr -d '\r'
}

engine_alone
if [ "$interactive" = yes ]; then
  install_interactively
else
  install_silently
fi

exec {DRIVER[1]}>&-
wait "$DRIVER_PID" || { echo "demo: the driver reported a failure" >&2; exit 1; }
show_installation
echo
echo "demo: done; screenshots in $demo"
