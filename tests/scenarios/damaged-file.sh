#!/usr/bin/env bash
# A stored file whose data is damaged, over an installed release 1.0: the
# check before the run refuses the package, naming the file, with nothing
# changed. With /nocheck the run meets it: the error prompt names the file
# and the publisher, the previous a.txt stays as it was, Yes goes on with
# the next files, No ends the files phase.
source "$(dirname "$0")/lib.sh"


# Bytes flipped inside a.txt's stored data.
make_damaged() {  # -> the damaged package's Unix path
  local package
  package=$(take_package v2)
  python3 - "$package" "$(stored_field v2 a.txt stored_offset)" <<'PY'
import sys
path, offset = sys.argv[1], int(sys.argv[2]) + 12000
with open(path, "r+b") as f:
    f.seek(offset)
    data = f.read(16)
    f.seek(offset)
    f.write(bytes(b ^ 0x5A for b in data))
PY
  echo "$package"
}

install_v1() {
  forget_product
  silent_noprompt "$(take_package v1)" 0
}

PROMPT="An error occurred while installing $TITLE_V2:\r\n\r\nThe file a.txt in the setup package is damaged. Please contact Ulverin Scenarios (https://scenarios.example.org).\r\rThe installation cannot continue with this file.\r\n\r\nDo you want to continue the installation?"

# Refused before the first change.
install_v1
package=$(make_damaged)
silent_noprompt "$package" 1603
expect_report 1603 "error: The file a.txt in the setup package is damaged. Please contact Ulverin Scenarios (https://scenarios.example.org)."
expect_file "$APP/a.txt" "$PACKAGES/v1/files/a.txt"
expect_file "$APP/z.txt" "$PACKAGES/v1/files/z.txt"
expect_file "$APP/old.txt" "$PACKAGES/v1/files/old.txt"

# Yes: the damaged file is passed over, the rest of the release installed.
install_v1
package=$(make_damaged)
drive <<STEPS
start HarbexSetup.exe $(quoted "$(winpath "$package")") /nocheck
wait-window caption="$TITLE_V2 Setup" timeout=60000
click "&Install"
expect-msgbox "$PROMPT" caption="$TITLE_V2 Setup" icon=error buttons=Yes,No
answer-msgbox Yes
expect-text text="Scenario Tool 2.0 has been installed, but errors were reported." "Scenario Tool 2.0 has been installed, but errors were reported."
click "&Done"
expect-exit 1603
STEPS
expect_file "$APP/a.txt" "$PACKAGES/v1/files/a.txt"
expect_file "$APP/z.txt" "$PACKAGES/v2/files/z.txt"
expect_file "$APP/Data/data.txt" "$PACKAGES/v2/files/data.txt"
expect_no_file "$APP/old.txt"
expect_eq "index entry" "$APP_WIN\\Harbex.log" "$(reg_value "$INDEX_KEY" "$PRODUCT")"

# No: the files phase ends at the damaged file; what follows it in the
# phase (z.txt, Data\data.txt, the removal of old.txt) is left as it was,
# and the later phases still run.
install_v1
package=$(make_damaged)
silent_noprompt "$package" 1603 /nocheck
expect_report 1603 "error: An error occurred while installing $TITLE_V2: The file a.txt in the setup package is damaged. Please contact Ulverin Scenarios (https://scenarios.example.org). The installation cannot continue with this file. Do you want to continue the installation? [answered No]"
expect_file "$APP/a.txt" "$PACKAGES/v1/files/a.txt"
expect_file "$APP/z.txt" "$PACKAGES/v1/files/z.txt"
expect_file "$APP/Data/data.txt" "$PACKAGES/v1/files/data.txt"
expect_file "$APP/old.txt" "$PACKAGES/v1/files/old.txt"
expect_eq "index entry" "$APP_WIN\\Harbex.log" "$(reg_value "$INDEX_KEY" "$PRODUCT")"
# Nothing of the damaged file's extraction is left beside it.
expect_eq "files in the application folder" "Data Harbex.log Scenario Notes.lnk a.txt old.txt z.txt" "$(ls "$APP" | tr '\n' ' ' | sed 's/ $//')"
echo "damaged-file: all checks passed"
