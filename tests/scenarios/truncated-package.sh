#!/usr/bin/env bash
# A package cut short (an interrupted download or copy). Cut inside the
# stored data, the check before the run finds the package shorter than its
# file table says: "Read beyond end of file", 1603, nothing installed (not
# even the uninstaller, which the run installs first); cut inside
# its leading sections, it reports the failed read ("Read beyond end of
# file", before any package text is known), ends with 1603
# and installs nothing at all.
source "$(dirname "$0")/lib.sh"


# In the stored data of the first file. The uninstaller is stored last, so
# the cut takes it too, and it is the first file the run would install: no
# copy of it in the Windows folder, so that one written would show.
UNINSTALLER=$(unix_path 'C:\windows\UnHarbex.exe')
if [ -e "$UNINSTALLER" ]; then cp -p "$UNINSTALLER" "$WORK/UnHarbex.saved"; rm -f "$UNINSTALLER"; fi
on_exit() {
  if [ -e "$WORK/UnHarbex.saved" ]; then cp -p "$WORK/UnHarbex.saved" "$UNINSTALLER"; fi
}
forget_product
package=$(take_package v2)
truncate -s $(( $(stored_field v2 a.txt stored_offset) + 15000 )) "$package"
silent_noprompt "$package" 1603
expect_report 1603 "error: Read beyond end of file"
[ ! -e "$APP" ] || fail "the application folder was created: $(ls "$APP")"
[ ! -e "$UNINSTALLER" ] || fail "the uninstaller was written"
expect_eq "index entry" "" "$(reg_value "$INDEX_KEY" "$PRODUCT")"

# In the leading sections: the texts are not even known yet.
forget_product
package=$(take_package v2)
truncate -s 600 "$package"
silent_noprompt "$package" 1603
expect_report 1603 "error: Read beyond end of file"
[ ! -e "$APP" ] || fail "the application folder was created: $(ls "$APP")"
expect_eq "index entry" "" "$(reg_value "$INDEX_KEY" "$PRODUCT")"
echo "truncated-package: all checks passed"
