#!/usr/bin/env bash
# Starts a private print daemon for the tests that print: one queue,
# HarbexPDF, that writes every job as a PDF file into DIR/out (each job
# replaces the last), and is the default printer. Every printed page is a
# line of DIR/log/page_log with the job's title. Wine reaches the daemon
# through CUPS_SERVER, which the file DIR/env exports for the scripts.
#
# usage: cups-setup.sh DIR      (cups-cleanup.sh DIR ends it)
set -euo pipefail
trap 'echo "cups-setup: failed at line $LINENO: $BASH_COMMAND" >&2' ERR

dir=$1
"$(dirname "$0")/cups-cleanup.sh" "$dir" 2>/dev/null || true
rm -rf "$dir"
# Filters run as the user lp: every folder on the way must be open to it.
mkdir -p "$dir"/{spool,cache,state,log,out,ppd}
chmod 755 "$dir" "$dir"/*
chmod 777 "$dir/out" "$dir/spool"
dir=$(cd "$dir" && pwd)

cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
ErrorPolicy abort-job
JobRetryLimit 0
LogLevel warn
PageLogFormat %p %j %{job-name}
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
FileDevice Yes
SystemGroup root
User lp
Group lp
CONF

export CUPS_SERVER=$dir/cups.sock
cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid"
for _ in $(seq 1 100); do
  lpstat -r >/dev/null 2>&1 && break
  sleep 0.05
done
lpstat -r >/dev/null 2>&1 || { cat "$dir/log/"* >&2; echo "cups-setup: the print daemon did not start" >&2; exit 1; }

# A daemon that has just started may still turn the first request away.
added=no
for _ in $(seq 1 50); do
  if lpadmin -p HarbexPDF -E -v "file:$dir/out/HarbexPDF.pdf" \
       -P /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd -o PageSize=A4 >"$dir/log/lpadmin.out" 2>&1 &&
     lpadmin -d HarbexPDF >>"$dir/log/lpadmin.out" 2>&1; then
    added=yes
    break
  fi
  sleep 0.1
done
[ "$added" = yes ] || { cat "$dir/log/lpadmin.out" "$dir/log/"*_log >&2 || true; echo "cups-setup: the queue could not be added" >&2; exit 1; }
echo "export CUPS_SERVER=$dir/cups.sock" >"$dir/env"
echo "cups-setup: queue HarbexPDF at $dir"
