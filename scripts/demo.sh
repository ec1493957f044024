#!/usr/bin/env bash
# make demo: shows the setup engine under Wine, after both builds.
#
# Uses the caller's X display when DISPLAY is set (to watch), else an X
# server of its own. Screenshots go to build/demo/*.png. Every message is
# read back through the UI driver and printed, then answered, so the demo
# also runs unattended.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
win32=${HARBEX_WIN32_BUILD_DIR:-$root/build/win32}
bin=$win32/bin
demo=$root/build/demo
wine_state=$demo/wine

for program in HarbexSetup.exe uidriver.exe; do
  if [ ! -f "$bin/$program" ]; then
    echo "demo: $bin/$program is missing; run make win32 first" >&2
    exit 1
  fi
done
mkdir -p "$demo"

# ------------------------------------------------------------ Wine and X
setup_opts=()
[ -n "${DISPLAY:-}" ] && setup_opts=(--use-display)
echo "demo: preparing Wine (the first time takes about half a minute)"
"$root/tests/wine/wine-setup.sh" "$wine_state" "${setup_opts[@]}"
trap '"$root/tests/wine/wine-cleanup.sh" "$wine_state"' EXIT
export HARBEX_WINE_ENV=$wine_state/env
# shellcheck disable=SC1090
. "$HARBEX_WINE_ENV"

# ------------------------------------------------------------ the driver
# The driver runs each step as its line arrives, so the demo can take a
# screenshot while a window is up and answer it afterwards.
coproc DRIVER { "$root/tests/wine/wine-run.sh" "$bin/uidriver.exe" - 2>&1; }

send() { printf '%s\n' "$*" >&"${DRIVER[1]}"; }

# Prints the driver's lines until one matches the pattern; fails on a
# failed step, on the end of the driver or after a minute of silence.
await() {
  local line
  while IFS= read -r -t 60 line <&"${DRIVER[0]}"; do
    line=${line%$'\r'}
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
  send start HarbexSetup.exe
  send read-msgbox
  await "msgbox icon=*"
  screenshot engine-alone
  send answer-msgbox OK
  send wait-exit
  await "exit-code *"
}

# Still to come here, once the builder and the session can do it: build the
# sample package from examples/ with harbex-build.exe, start the engine on
# it, walk through the wizard's pages with a screenshot of each, install,
# and show what was installed and registered.

engine_alone

exec {DRIVER[1]}>&-
wait "$DRIVER_PID" || { echo "demo: the driver reported a failure" >&2; exit 1; }
echo "demo: done"
