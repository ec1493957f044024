#!/usr/bin/env bash
# The application folder is on a read-only drive, so the installation log
# cannot be created: the run ends at once with the fatal error box, the
# aborted page follows, nothing is written, and the exit code is 1603.
source "$(dirname "$0")/lib.sh"
on_exit() { release_drive; }
small_drive 1m
mkdir -p "$WORK/drive/Harbex Full"
mount -o remount,ro "$WORK/drive"
package=$(take_package full)
drive <<STEPS
start HarbexSetup.exe $(quoted "$(winpath "$package")")
wait-window caption="Ulverin Scenarios Scenario Tool Full 2.0 Setup" timeout=60000
click "&Install"
expect-msgbox "An error occurred while installing Ulverin Scenarios Scenario Tool Full 2.0:\\r\\n\\r\\nCannot create file \\"H:\\\\Harbex Full\\\\Harbex.log\\": Access denied." caption="Ulverin Scenarios Scenario Tool Full 2.0 Setup" icon=error buttons=OK
answer-msgbox OK
expect-text text="The installation was aborted. Some files may already have been installed." "The installation was aborted. Some files may already have been installed."
click "OK"
expect-exit 1603
STEPS
expect_eq "files on the drive" "" "$(ls "$WORK/drive/Harbex Full")"
expect_eq "index entry" "" "$(reg_value "$INDEX_KEY" "Scenario Tool Full")"
echo "log-unwritable: all checks passed"
