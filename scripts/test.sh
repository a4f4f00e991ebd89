#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then builds
# everything again with AddressSanitizer and UndefinedBehaviorSanitizer (the
# windows run offscreen there too) and runs every test under them. The window
# tests labelled `desktop` run apart, on a real X server with a window
# manager (Xvfb and openbox, started and stopped by with-desktop.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# A CUPS queue printing to PDF for the printing tests.
"$root/scripts/cups-pdf-queue.sh"

echo "== build and test"
# Line tables are all the debugging information a test run needs.
"$root/scripts/build.sh" "$root/build" -DVANTOR_DEBUG_INFO=lines
ctest --test-dir "$root/build" --output-on-failure -j"$jobs" -LE desktop

echo "== window tests on a desktop (Xvfb, openbox)"
"$root/scripts/with-desktop.sh" ctest --test-dir "$root/build" --output-on-failure -L desktop

# The package check mostly waits for programs that keep a window open until
# its time limit: it runs beside the sanitizer build, and its report follows
# that build.
package_log=$(mktemp)
"$root/packaging/check-package.sh" "$root/build" >"$package_log" 2>&1 &
package_check=$!
trap 'kill "$package_check" 2>/dev/null || true; rm -f "$package_log"' EXIT

echo "== sanitizer build (ASan + UBSan) of everything"
"$root/scripts/build.sh" "$root/build-asan" -DVANTOR_WITH_BENCH=OFF -DVANTOR_SANITIZE=ON

echo "== the installation and the Debian package"
package_status=0
wait "$package_check" || package_status=$?
cat "$package_log"
if [ "$package_status" -ne 0 ]; then
    echo "the installation and package check failed (status $package_status)" >&2
    exit "$package_status"
fi
# Leaks inside the system libraries (fontconfig, Qt's platform plugins, ...)
# are listed in lsan.supp; ours are not.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp":print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs" -LE desktop
# On the desktop the X client libraries keep their one-time allocations to
# the end: address and undefined-behaviour checks, no leak check.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$root/scripts/with-desktop.sh" ctest --test-dir "$root/build-asan" --output-on-failure -L desktop
