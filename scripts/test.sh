#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then builds
# the Qt-free layers (platform, store, purge and command-line tools) with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs their tests too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== build and test"
"$root/scripts/build.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

echo "== sanitizer build (ASan + UBSan) of the store and the tools"
"$root/scripts/build.sh" "$root/build-asan" -DVANTOR_WITH_QT=OFF -DVANTOR_WITH_BENCH=OFF -DVANTOR_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs"
