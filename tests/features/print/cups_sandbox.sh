#!/usr/bin/env bash
# Starts a CUPS scheduler of its own under DIR with one queue, PAVPDF, on the cups-pdf
# backend writing into DIR/pdf; prints the scheduler's socket. "stop DIR" ends it.
# Needs root (the scheduler and the cups-pdf backend run as root). cups-pdf reads its
# settings only from /etc/cups, so the queue's own settings file is
# /etc/cups/cups-pdf-NAME.conf (NAME from DIR), removed again by "stop".
set -euo pipefail
cmd=$1 dir=$2
name=PV$(printf '%s' "$dir" | md5sum | cut -c1-8)
if [[ $cmd == stop ]]; then
  if [[ -f $dir/cupsd.pid ]]; then
    pid=$(cat "$dir/cupsd.pid")
    kill "$pid" 2>/dev/null || true
    # The scheduler writes its state as it stops: wait until it has gone.
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -f "/etc/cups/cups-pdf-$name.conf"
  exit 0
fi
mkdir -p "$dir"/{etc/ppd,spool/tmp,cache,run,log,pdf,cups-pdf-spool}
chmod 0755 "$dir"
chmod 1777 "$dir/spool/tmp" "$dir/pdf" "$dir/cups-pdf-spool"
sock=$dir/cups.sock
cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/run
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
FileDevice No
CONF
cat >"$dir/etc/cupsd.conf" <<CONF
Listen $sock
Browsing Off
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
cat >"/etc/cups/cups-pdf-$name.conf" <<CONF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/cups-pdf-spool
Log $dir/log
UserUMask 0000
Grp root
CONF
/usr/sbin/cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" &
echo $! >"$dir/cupsd.pid"
for _ in $(seq 100); do [[ -S $sock ]] && break; sleep 0.1; done
[[ -S $sock ]] || { echo "no scheduler" >&2; cat "$dir/log/error_log" >&2 || true; exit 1; }
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
/usr/sbin/lpadmin -h "$sock" -p PAVPDF -E -v "cups-pdf:/$name" -P "$ppd"
/usr/sbin/lpadmin -h "$sock" -d PAVPDF
echo "$sock"
