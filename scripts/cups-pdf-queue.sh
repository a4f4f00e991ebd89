#!/usr/bin/env bash
# Gives the printing tests a real CUPS queue that prints to PDF files:
# starts the CUPS scheduler when it is not running and adds the queue
# VantorwickPDF (cups-pdf), whose jobs arrive as job_<id>-<title>.pdf in
# $VANTORWICK_PRINT_OUT (default /var/spool/cups-pdf/vantorwick).
# Needs root for the scheduler and the queue; without it, and without a queue
# already there, it says so and leaves the tests to skip.
set -euo pipefail
queue=VantorwickPDF
instance=vantorwick
out=${VANTORWICK_PRINT_OUT:-/var/spool/cups-pdf/$instance}

if lpstat -v "$queue" >/dev/null 2>&1; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "cups-pdf-queue: not root and no queue $queue: the printing tests will skip" >&2
  exit 0
fi

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  cupsd
  for _ in $(seq 50); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.1
  done
fi

# cups-pdf reads the settings of the instance named in the device address.
mkdir -p "$out"
chmod 1777 "$out"
cat > "/etc/cups/cups-pdf-$instance.conf" <<CONF
Out $out
AnonDirName $out
Label 2
Grp lpadmin
CONF

# pdftotext cannot read what Debian 12's default renderer (Ghostscript's
# pdfwrite through pdftops) makes of some jobs; Poppler's cairo renderer it can.
lpadmin -p "$queue" -E -v "cups-pdf:/$instance" \
  -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
  -o pdftops-renderer-default=pdftocairo -o printer-error-policy=abort-job
cupsenable "$queue"
cupsaccept "$queue"
echo "cups-pdf-queue: $queue prints to $out"
