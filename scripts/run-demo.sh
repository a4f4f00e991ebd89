#!/usr/bin/env bash
# Installs what is missing, builds Vantorwick and runs it on a generated demo
# drive in out/demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"

bin=$root/build/bin
demo=$root/out/demo
code=demo
if [ ! -e "$demo/vantorwick.dat" ]; then
    mkdir -p "$demo"
    "$bin/vantor" generate "$demo" 40 --code "$code" --title "Demonstration Case"
fi

echo "Demo drive: $demo"
echo "Access code: $code"
"$bin/vantor" list "$demo"
