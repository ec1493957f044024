#!/usr/bin/env bash
# A package cut short (an interrupted download or copy). Cut inside the
# stored data, the session names the file it could not read, ends with
# 1603 and leaves no partial file and no temporary file behind; cut inside
# its leading sections, it reports the failed read ("Read beyond end of
# file", before any package text is known), ends with 1603
# and installs nothing at all.
source "$(dirname "$0")/lib.sh"


# In the stored data of the first file. The uninstaller is stored last, so
# the cut takes it too, and it is the first file the run installs: with no
# copy of it in the Windows folder (one that is there and the same is kept
# without reading the package), it is the file the session names.
UNINSTALLER=$(unix_path 'C:\windows\UnHarbex.exe')
if [ -e "$UNINSTALLER" ]; then cp -p "$UNINSTALLER" "$WORK/UnHarbex.saved"; rm -f "$UNINSTALLER"; fi
on_exit() {
  if [ -e "$WORK/UnHarbex.saved" ]; then cp -p "$WORK/UnHarbex.saved" "$UNINSTALLER"; fi
}
forget_product
package=$(take_package v2)
truncate -s $(( $(stored_field v2 a.txt stored_offset) + 15000 )) "$package"
silent_noprompt "$package" 1603
expect_report 1603 "error: An error occurred while installing $TITLE_V2: The file UnHarbex.exe in the setup package is damaged. Please contact Ulverin Scenarios (https://scenarios.example.org). The installation cannot continue with this file. Do you want to continue the installation? [answered No]"
# The files phase ended at the first file; the log records what the run did.
expect_eq "files in the application folder" "Harbex.log" "$(ls "$APP" | tr '\n' ' ' | sed 's/ $//')"

# In the leading sections: the texts are not even known yet.
forget_product
package=$(take_package v2)
truncate -s 600 "$package"
silent_noprompt "$package" 1603
expect_report 1603 "error: Read beyond end of file"
[ ! -e "$APP" ] || fail "the application folder was created: $(ls "$APP")"
expect_eq "index entry" "" "$(reg_value "$INDEX_KEY" "$PRODUCT")"
echo "truncated-package: all checks passed"
