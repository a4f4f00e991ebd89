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
for b in "$build"/bin/*_bench; do
    echo "== $(basename "$b")"
    "$b" "$@"
done
