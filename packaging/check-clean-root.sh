#!/usr/bin/env bash
# The package on a minimal Debian 12: installs it with its dependencies but
# without recommendations into a clean root, starts every program there
# offscreen, removes it again. Run by hand (as root; it needs the network and
# minutes, more than CI has to spare); make the root once with
#   debootstrap --variant=minbase bookworm ROOT http://deb.debian.org/debian
# and give a copy of it, as the installation changes it.
#
#   packaging/check-clean-root.sh ROOT DEB
set -euo pipefail
target=$(cd "$1" && pwd)
deb=$2
[ -f "$target/etc/debian_version" ] || { echo "$target is no Debian root" >&2; exit 2; }

cleanup() { umount "$target/proc" 2>/dev/null || true; }
trap cleanup EXIT
mount -t proc proc "$target/proc"
cp /etc/resolv.conf "$target/etc/resolv.conf"
cp "$deb" "$target/tmp/vantorwick.deb"

in_root() { chroot "$target" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    DEBIAN_FRONTEND=noninteractive "$@"; }

in_root apt-get update -q >/dev/null
in_root apt-get install -y -q --no-install-recommends /tmp/vantorwick.deb | tail -n 3
echo "installed size: $(in_root dpkg-query -W -f='${Installed-Size} KB\n' vantorwick)"

programs=(VantorwickApp VantorEdit VantorViewer VantorReadAloud Vantorwick Restart_Vantorwick
          Sweep_Deleted_Records Sweep_Closed_Records Reset_Deleted_Entries
          vantor vantor-notes vantor-search vantor-summary vantorwick-drive)
failures=0
for program in "${programs[@]}"; do
    args=()
    case $program in vantor|vantorwick-drive) args=(--version) ;; esac
    rc=0
    out=$(in_root /bin/sh -c 'mkdir -p /tmp/run/$1 && cd /tmp/run/$1 && shift &&
        QT_QPA_PLATFORM=offscreen VANTORWICK_R=$PWD timeout -k 2 5 "$@" </dev/null 2>&1' \
        sh "$program" "$program" "${args[@]}") || rc=$?
    if grep -qiE "error while loading shared libraries|symbol lookup error|could not (find|load) the Qt platform plugin|cannot open shared object" <<<"$out" \
        || [ "$rc" -eq 126 ] || [ "$rc" -eq 127 ] || { [ "$rc" -gt 128 ] && [ "$rc" -ne 137 ]; }; then
        echo "FAILED: $program (status $rc): $out"
        failures=$((failures + 1))
    else
        echo "ok: $program starts (status $rc) $(head -c 120 <<<"$out" | tr '\n' ' ')"
    fi
done
# The new case from a terminal, then the gate on it (it waits for the code).
printf 's3cret\ns3cret\n' | in_root vantor new /root/Case --title "Clean root" \
    || { echo "FAILED: vantor new"; failures=$((failures + 1)); }
in_root apt-get purge -y -q vantorwick >/dev/null
[ -f "$target/root/Case/vantorwick.dll" ] || { echo "FAILED: the case went with the package"; failures=$((failures + 1)); }
[ ! -e "$target/usr/bin/VantorwickApp" ] || { echo "FAILED: the package stayed"; failures=$((failures + 1)); }
echo "failures: $failures"
[ "$failures" -eq 0 ]
