#!/usr/bin/env bash
# A package in volumes whose second volume is not there. Supplied while the
# prompt waits, the installation goes on and completes; cancelled (here by
# /noprompt), the file it holds is reported unreadable and nothing of it is
# written.
source "$(dirname "$0")/lib.sh"


VOLUME_PROMPT="Please insert the disk that holds volume 2 of the setup package and click OK."

# Supplied: the volume is copied in after the prompt appeared, then OK.
forget_product
package=$(take_package span)
mkdir -p "$WORK/disk2"
mv "$WORK/span.002" "$WORK/disk2/"
start_drive
step "start HarbexSetup.exe $(quoted "$(winpath "$package")")"
step "wait-window caption=\"$TITLE_V2 Setup\" timeout=60000"
step 'click "&Install"'
step "expect-msgbox \"$VOLUME_PROMPT\" caption=\"$TITLE_V2 Setup\" icon=warning buttons=OK,Cancel"
wait_output "as expected"
cp "$WORK/disk2/span.002" "$WORK/"
step "answer-msgbox OK"
step 'expect-text text="Scenario Tool 2.0 has been installed successfully." "Scenario Tool 2.0 has been installed successfully."'
step 'click "&Done"'
step "expect-exit 0"
end_drive
expect_file "$APP/a.txt" "$PACKAGES/v2/files/a.txt"
expect_file "$APP/z.txt" "$PACKAGES/v2/files/z.txt"
expect_file "$APP/Data/data.txt" "$PACKAGES/v2/files/data.txt"

# Cancelled: one prompt, then the error naming the missing part, answered No.
forget_product
package=$(take_package span)
rm "$WORK/span.002"
silent_noprompt "$package" 1603
expect_report 1603 \
  "warning: $VOLUME_PROMPT [answered Cancel]" \
  "error: An error occurred while installing $TITLE_V2: Setup was cancelled: a part of the setup package is missing ($(winpath "$WORK/span.002")). Do you want to continue the installation? [answered No]"
expect_no_file "$APP/a.txt"
expect_eq "files in the application folder" "Harbex.log" "$(ls "$APP" | tr '\n' ' ' | sed 's/ $//')"
echo "missing-volume: all checks passed"
