#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them. Each benchmark measures
# its subject beside a raw baseline in the same run and prints the ratio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=$root/build-release
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# A benchmark that reports an error (google benchmark prints "ERROR
# OCCURRED" and still exits 0) fails the run, so a figure that went stale is
# noticed rather than missing.
failed=()
for b in "$build"/bin/*_bench; do
    echo "== $(basename "$b")"
    log=$(mktemp)
    status=0
    "$b" "$@" 2>&1 | tee "$log" || status=$?
    if [ "$status" -ne 0 ] || grep -q 'ERROR OCCURRED' "$log"; then
        failed+=("$(basename "$b")")
    fi
    rm -f "$log"
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "benchmarks that reported an error: ${failed[*]}" >&2
    exit 1
fi
