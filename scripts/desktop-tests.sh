#!/usr/bin/env bash
# Runs the tests labelled `desktop` (those that need a real X server with a
# window manager) on a private Xvfb display with openbox, then stops both.
#   scripts/desktop-tests.sh [BUILD_DIR] [more ctest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $wm $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb ctest --test-dir "$build" -L desktop --output-on-failure "$@"
