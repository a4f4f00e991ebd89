#!/usr/bin/env bash
# Installs what is missing, builds Vantorwick and starts it on a generated demo
# drive in out/demo (the repository's ignored output folder).
#
#   scripts/run-demo.sh [ACCESS-LEVEL]
#
# ACCESS-LEVEL is handed to the main program as its first argument, e.g.
# 3bzmoeltrai for the administrator (the values of access_levels.cfg).
#
# The demo drive is the working folder and also the product folder (drive R:,
# VANTORWICK_R), as on a real drive where the programs sit beside the data. The
# programs are symbolic links into build/bin, so the loader finds VantorwickApp
# in the product folder, and after a new access code or case title the restart
# program finds the loader there. The spelling dictionary is copied into
# out/demo/addict by the program itself on first use.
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
for program in VantorwickApp Vantorwick Restart_Vantorwick VantorEdit VantorViewer \
    VantorReadAloud Sweep_Deleted_Records Sweep_Closed_Records Reset_Deleted_Entries Word_Tally; do
    if [ -x "$bin/$program" ]; then
        ln -sfn "$bin/$program" "$demo/$program"
    fi
done

echo "Demo drive: $demo"
echo "Access code: $code"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM+set}" ]; then
    echo "run-demo: no display (DISPLAY and WAYLAND_DISPLAY are empty); start it from a desktop session." >&2
    exit 1
fi

cd "$demo"
export VANTORWICK_R=$demo
exec "$bin/Vantorwick" "$@"
