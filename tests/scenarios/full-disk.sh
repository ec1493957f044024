#!/usr/bin/env bash
# A drive too small for big.bin, over a previous big.bin: the prompt names
# the file that could not be written, the previous big.bin stays whole and
# no partial file is left on the drive.
source "$(dirname "$0")/lib.sh"
on_exit() { release_drive; }
small_drive 1m
mkdir -p "$WORK/drive/Harbex Full"
head -c 100000 "$PACKAGES/full/files/big.bin" >"$WORK/previous-big.bin"
cp "$WORK/previous-big.bin" "$WORK/drive/Harbex Full/big.bin"
silent_noprompt "$(take_package full)" 1603
expect_report 1603 "error: An error occurred while installing Ulverin Scenarios Scenario Tool Full 2.0: The file $FULL_APP_WIN\\big.bin could not be written. The installation cannot continue with this file. Do you want to continue the installation? [answered No]"
expect_eq "files on the drive" "Harbex.log a.txt big.bin z.txt" "$(ls "$WORK/drive/Harbex Full" | tr '\n' ' ' | sed 's/ $//')"
expect_file "$WORK/drive/Harbex Full/big.bin" "$WORK/previous-big.bin"
echo "full-disk: all checks passed"
