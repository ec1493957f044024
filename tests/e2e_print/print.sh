#!/usr/bin/env bash
# The licence page's Print button through the real program under Wine, on
# the private print queue of cups-setup.sh, driven by uidriver.exe:
#
#   print       a licence of three pages is printed: the PDF of the job has
#               three pages, a long line wrapped at the margin without a
#               word cut, page 2 going on where page 1 stopped, and the job
#               titled after the window followed by " - "
#   no-printer  without a print daemon the button says "No printer found"
#               and the page stays
#
# usage: print.sh WINE_RUN HARBEX_BUILD.exe UNINSTALLER.exe HARBEXSETUP.exe UIDRIVER.exe SOURCE_DIR CUPS_DIR WORK_DIR
set -euo pipefail

wine_run=$1 builder=$2 uninstaller=$3 engine=$4 driver=$5 here=$6 cups=$7 work=$8
# shellcheck source=../wine/e2e-lib.sh
. "$(dirname "$0")/../wine/e2e-lib.sh"

title="Ulverin Tests Harbex Print Test 1.0 Setup"

rm -rf "$work"
mkdir -p "$work/bin" "$work/project" "$work/shots"
cd "$work"
cp "$engine" "$driver" "$work/bin/"
cp "$here/project.toml" "$work/project/"

# The licence: a title, one paragraph far wider than the page, and enough
# clauses for three pages at any likely line pitch of a 10-point font.
paragraph=$(for i in $(seq -w 1 60); do printf 'alpha%s ' "$i"; done | sed 's/ $//')
{
  printf 'Licence agreement of Harbex Print Test\r\n\r\n%s\r\n\r\n' "$paragraph"
  for i in $(seq -w 1 155); do printf 'Clause %s: the licensee may print this licence.\r\n' "$i"; done
} >"$work/project/licence.txt"

# Arial prints as Liberation Sans, which has its metrics, once the prefix has it.
fonts=$(unix_of 'C:\windows\Fonts')
cp /usr/share/fonts/truetype/liberation2/LiberationSans-*.ttf "$fonts/" 2>/dev/null || true

(cd "$work/project" && "$wine_run" "$builder" -q "$(winpath "$work/project/project.toml")" \
    -o "$(winpath "$work")\\PrintTest.pkg" --uninstaller "$(winpath "$uninstaller")")
package=$(quoted "$(winpath "$work/PrintTest.pkg")")
setup=$(quoted "$(winpath "$work/bin/$(basename "$engine")")")
shot() { quoted "$(winpath "$work/shots")\\$1.bmp"; }

# The licence page's glyph button has no text: it is the button of the
# window's list at the Print button's place (182,266).
print_button() { awk '/^  Button\[[0-9]+\]/ && / rect=182,266,/ { sub(/^  /, ""); print $1; exit }' "$work/$1.log"; }

# ------------------------------------------------------------ print
# shellcheck disable=SC1091
. "$cups/env"
rm -f "$cups/out/HarbexPDF.pdf" "$cups/log/page_log"
{ cat <<UID
start $setup $package
wait-window caption="$title" timeout=90000
click text=Install
expect-text text="I Accept" "I &Accept"
list
UID
  for _ in $(seq 1 200); do [ -n "$(print_button print 2>/dev/null)" ] && break; sleep 0.05; done
  button=$(print_button print)
  [ -n "$button" ] || fail "the licence page shows no Print button"
  cat <<UID
click class=$button
screenshot $(shot licence-printed)
windows
click "text=I Decline"
expect-exit 1602
UID
} | drive print
grep -q '#32770' "$work/print.log" && fail "printing brought up a message box"

pdf=$cups/out/HarbexPDF.pdf
for _ in $(seq 1 600); do
  [ -s "$pdf" ] && [ -z "$(lpstat -o 2>/dev/null)" ] && break
  sleep 0.1
done
[ -s "$pdf" ] || { cat "$cups/log/error_log" >&2 || true; fail "no PDF came out of the print queue"; }
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
[ "$pages" = 3 ] || fail "the printout has $pages pages, not 3"

pdftotext -layout "$pdf" "$work/printed.txt"
page_text() { awk -v p="$1" 'BEGIN { RS = "\f" } NR == p' "$work/printed.txt" | sed 's/^ *//; s/ *$//' | grep -v '^$'; }
page_text 1 | head -1 | grep -qx "Licence agreement of Harbex Print Test" || fail "page 1 does not begin with the licence's title"
# The paragraph: several lines, every word whole and in its order.
wrapped=$(page_text 1 | grep '^alpha')
[ "$(wc -l <<<"$wrapped")" -ge 2 ] || fail "the long line was not wrapped"
[ "$(tr -s ' \n' '  ' <<<"$wrapped" | sed 's/ $//')" = "$paragraph" ] ||
  fail "the wrapped paragraph lost or cut words: $wrapped"
# Page 2 goes on with the clause after page 1's last one.
last=$(page_text 1 | tail -1 | sed -n 's/^Clause \([0-9]*\):.*/\1/p')
first=$(page_text 2 | head -1 | sed -n 's/^Clause \([0-9]*\):.*/\1/p')
[ -n "$last" ] && [ "$((10#$first))" = "$((10#$last + 1))" ] ||
  fail "page 2 begins with clause $first after clause $last"
page_text 3 | tail -1 | grep -qx "Clause 155: the licensee may print this licence." || fail "the last clause is not on page 3"
grep -qF "$title -" "$cups/log/page_log" || { cat "$cups/log/page_log" >&2; fail "the job is not titled \"$title - \""; }

# ------------------------------------------------------------ no-printer
unset CUPS_SERVER
button=$(print_button print)
drive no-printer <<UID
start $setup $package
wait-window caption="$title" timeout=90000
click text=Install
expect-text text="I Accept" "I &Accept"
click class=$button
expect-msgbox "No printer found" icon=error
screenshot $(shot no-printer)
answer-msgbox OK
wait-window caption="$title"
expect-text text="I Accept" "I &Accept"
click "text=I Decline"
expect-exit 1602
UID
convert_shots "$work/shots"
echo "print: all checks passed"
