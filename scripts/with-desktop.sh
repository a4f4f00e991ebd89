#!/usr/bin/env bash
# Runs a command on a desktop of its own: an Xvfb server on a free display
# with the openbox window manager, both stopped again when the command ends
# (whatever its status, which this script returns).
#
#   scripts/with-desktop.sh ctest --test-dir build -L desktop --output-on-failure
#
# The command gets DISPLAY and QT_QPA_PLATFORM=xcb.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: with-desktop.sh COMMAND [ARGS...]" >&2; exit 2; }

state=$(mktemp -d)
xvfb=""
wm=""
stop() {
    for pid in $wm $xvfb; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$state"
}
trap stop EXIT

# Xvfb picks a free display itself and writes its number to the pipe.
mkfifo "$state/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$state/display" >"$state/xvfb.log" 2>&1 &
xvfb=$!
if ! read -r -t 20 number <"$state/display"; then
    echo "with-desktop.sh: Xvfb did not start:" >&2
    cat "$state/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$number"

openbox >"$state/openbox.log" 2>&1 &
wm=$!
# The window manager is ready once it has claimed the screen.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

export QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
exit "$status"
