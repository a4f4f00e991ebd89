#!/usr/bin/env bash
# Checks the installed product as a user meets it, from a built tree:
#   - `cmake --install` puts every program the README names into the prefix,
#     stripped, with the menu entries, icons, dictionary links and the
#     copyright and changelog files;
#   - the Debian package (cpack) declares what the programs need to start,
#     recommends no dialog helpers, and lintian (when installed) finds no
#     error in it;
#   - the package installs into a scratch root (dpkg --root, the host's
#     libraries standing in for its dependencies), each installed program
#     starts from there (`--version`, or an offscreen start that must get
#     past loading its libraries and Qt's platform plugin), and removing the
#     package takes its files and leaves the user's case folder as it was.
# The full check in a clean Debian 12 root is check-clean-root.sh, run by hand.
#
#   packaging/check-package.sh [BUILD-FOLDER]
set -euo pipefail
source_root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source_root/build}" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vantorwick-package-XXXXXX")
# A launcher hands over to the main program and ends; the program, waiting at
# its access gate, outlives the time limit and would hold the user's one
# running instance: end whatever still runs from the scratch folder.
trap 'pkill -f -- "$scratch/" || true; rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen

# Every program the README names, as installed.
programs=(VantorwickApp VantorEdit VantorViewer VantorReadAloud Vantorwick Restart_Vantorwick
          Sweep_Deleted_Records Sweep_Closed_Records Reset_Deleted_Entries
          vantor vantor-notes vantor-search vantor-summary vantorwick-drive)
# Those that answer --version; the others are started offscreen.
with_version=(vantor vantorwick-drive)

failures=0
fail() { echo "check-package: FAILED: $*" >&2; failures=$((failures + 1)); }
pass() { echo "check-package: ok: $*"; }

# Starts one installed program in an empty folder of its own and judges only
# whether it could start: a program that ran (whatever it then said about
# the empty folder) passes, as does one still showing a window when the time
# is up; one the system could not load fails.
starts() {
    local bin=$1 program=$2 folder="$scratch/run/$2" rc=0
    mkdir -p "$folder"
    local args=()
    if [[ " ${with_version[*]} " == *" $program "* ]]; then args=(--version); fi
    (cd "$folder" && VANTORWICK_R="$folder" HOME="$scratch/home" \
        timeout -k 2 5 "$bin/$program" "${args[@]}" </dev/null >"$folder.out" 2>&1) || rc=$?
    if grep -qiE "error while loading shared libraries|symbol lookup error|could not (find|load) the Qt platform plugin|cannot open shared object" "$folder.out" \
        || [ "$rc" -eq 126 ] || [ "$rc" -eq 127 ] || { [ "$rc" -gt 128 ] && [ "$rc" -ne 137 ]; }; then
        fail "$program does not start (status $rc): $(head -c 400 "$folder.out")"
        return
    fi
    if [ ${#args[@]} -gt 0 ] && { [ "$rc" -ne 0 ] || ! grep -q "[0-9]\.[0-9]" "$folder.out"; }; then
        fail "$program --version: status $rc, said: $(head -c 200 "$folder.out")"
        return
    fi
    pass "$program starts (status $rc)"
}

# A fingerprint of a folder: every entry with its type, size, mode and content.
fingerprint() {
    (cd "$1" && find . -printf '%y %s %m %p\n' | sort && find . -type f -print0 | sort -z | xargs -0r sha256sum)
}

echo "== cmake --install"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for program in "${programs[@]}"; do
    if [ ! -x "$prefix/bin/$program" ]; then
        fail "$program is not installed into the prefix"
    elif ! file -L "$prefix/bin/$program" | grep -q ", stripped"; then
        fail "$program is installed unstripped"
    fi
done
for file in share/applications/vantorwick.desktop share/applications/vantorwick-viewer.desktop \
            share/icons/hicolor/scalable/apps/vantorwick.svg share/doc/vantorwick/copyright \
            share/doc/vantorwick/changelog.gz share/vantorwick/addict/American.dic; do
    [ -e "$prefix/$file" ] || [ -L "$prefix/$file" ] || fail "$file is not installed"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix"/share/applications/*.desktop || fail "desktop-file-validate"
fi
if grep -q "text/plain" "$prefix/share/applications/vantorwick-viewer.desktop"; then
    fail "the viewer claims plain text"
fi
gzip -t "$prefix/share/doc/vantorwick/changelog.gz" || fail "changelog.gz is no gzip file"
for program in "${programs[@]}"; do starts "$prefix/bin" "$program"; done

echo "== the Debian package"
rm -f "$build"/vantorwick_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/vantorwick_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in qt6-qpa-plugins libqt6widgets6 hunspell-en-us espeak-ng-data xdg-utils; do
    [[ "$depends" == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
done
if dpkg-deb -f "$deb" Recommends | grep -qE "zenity|kdialog"; then
    fail "the package recommends a dialog helper"
fi
contents=$(dpkg-deb -c "$deb")
for program in "${programs[@]}"; do
    grep -q "/usr/bin/$program\$" <<<"$contents" || fail "$program is not in the package"
done
for file in copyright changelog.gz; do
    grep -q "/usr/share/doc/vantorwick/$file\$" <<<"$contents" || fail "no $file in the package"
done
if command -v lintian >/dev/null; then
    if lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" >"$scratch/lintian" 2>&1; then
        pass "lintian reports no error"
    else
        fail "lintian: $(grep '^E:' "$scratch/lintian" || cat "$scratch/lintian")"
    fi
    grep -E '^[WI]:' "$scratch/lintian" || true
fi

echo "== installed into a scratch root, started, removed"
target=$scratch/root
mkdir -p "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates" "$target/var/lib/dpkg/triggers"
touch "$target/var/lib/dpkg/status"
mkdir -p "$scratch/home"
# The user's case, made before the package and looked after by nobody else.
printf 's3cret\ns3cret\n' | "$prefix/bin/vantor" new "$scratch/home/Case" --title "User's case" >/dev/null
printf 'milk\n' >"$scratch/home/Case/shopping.txt"
before=$(fingerprint "$scratch/home")
dpkg_root=(dpkg --root="$target" --force-depends --force-not-root --force-script-chrootless
           --log=/dev/null)
"${dpkg_root[@]}" -i "$deb" >/dev/null 2>"$scratch/dpkg.err" \
    || fail "dpkg could not install the package: $(cat "$scratch/dpkg.err")"
for program in "${programs[@]}"; do starts "$target/usr/bin" "$program"; done
"${dpkg_root[@]}" --purge vantorwick >/dev/null 2>>"$scratch/dpkg.err" \
    || fail "dpkg could not remove the package: $(cat "$scratch/dpkg.err")"
left=$(cd "$target" && find . -path ./var -prune -o \( -type f -o -type l \) -print)
[ -z "$left" ] || fail "removing the package left files: $left"
[ "$before" = "$(fingerprint "$scratch/home")" ] || fail "the user's case folder changed"

if [ "$failures" -ne 0 ]; then
    echo "check-package: $failures failure(s)" >&2
    exit 1
fi
echo "check-package: all passed"
