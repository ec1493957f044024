#!/usr/bin/env bash
# A file stands where the folder Data should be created: the prompt names
# the folder, No ends the files phase, and the file that stood there is
# left as it was.
source "$(dirname "$0")/lib.sh"
forget_product
mkdir -p "$APP"
echo "not a folder" >"$WORK/standing"
cp "$WORK/standing" "$APP/Data"
silent_noprompt "$(take_package v2)" 1603
expect_report 1603 "error: An error occurred while installing $TITLE_V2: The folder $APP_WIN\\Data\\ could not be created. The installation cannot continue with this file. Do you want to continue the installation? [answered No]"
expect_file "$APP/Data" "$WORK/standing"
expect_file "$APP/a.txt" "$PACKAGES/v2/files/a.txt"
expect_file "$APP/z.txt" "$PACKAGES/v2/files/z.txt"
echo "folder-blocked: all checks passed"
