#!/bin/sh
# The built programs on a generated working folder: the purges print nothing,
# do what they say, and a bad folder gives one line and a non-zero status.
set -eu
# A purge that fails on a desktop shows a box nobody here would close.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
vantor=$1 sweep_deleted=$2 sweep_closed=$3 reset_deleted=$4 loader=$5
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
case_dir="$dir/case"

fail() { echo "end_to_end: $*" >&2; exit 1; }
records() { "$vantor" list "$case_dir" --csv "$@" | tail -n +2 | wc -l; }

"$vantor" generate "$case_dir" 500
total=$(records)
deleted=$(records --deleted)
[ "$total" -eq 500 ] || fail "generated $total records"
[ "$deleted" -gt 0 ] || fail "no deleted records to sweep"

out=$("$sweep_deleted" "$case_dir/" 2>&1) || fail "Sweep_Deleted_Records failed: $out"
[ -z "$out" ] || fail "Sweep_Deleted_Records printed: $out"
[ "$(records)" -eq $((total - deleted)) ] || fail "wrong count after the sweep"
[ "$(records --deleted)" -eq 0 ] || fail "deleted records left"
[ ! -e "$case_dir/vantorwick.new" ] || fail "temporary register left behind"
"$vantor" check "$case_dir" || fail "check refused the swept register"

# Started as the admin window does: drive R: is the product folder.
closed=$(records --closed)
[ "$closed" -gt 0 ] || fail "no closed records"
(cd "$dir" && VANTORWICK_R="$case_dir" "$sweep_closed" 'r:\') || fail "Sweep_Closed_Records failed"
[ "$(records --closed)" -eq 0 ] || fail "closed records left"
[ "$(records)" -eq $((total - deleted - closed)) ] || fail "wrong count after the closed sweep"
"$reset_deleted" "$case_dir" || fail "Reset_Deleted_Entries failed"

# A missing folder: non-zero and exactly one line naming it.
if "$sweep_deleted" "$dir/nowhere/" 2>"$dir/err"; then fail "missing folder accepted"; fi
[ "$(wc -l <"$dir/err")" -eq 1 ] || fail "expected one error line, got: $(cat "$dir/err")"
grep -q nowhere "$dir/err" || fail "error does not name the folder"

# A damaged register is refused and left byte for byte.
printf 'torn' >>"$case_dir/vantorwick.dat"
cp "$case_dir/vantorwick.dat" "$dir/before"
if "$sweep_deleted" "$case_dir/" 2>"$dir/err"; then fail "damaged register accepted"; fi
cmp -s "$case_dir/vantorwick.dat" "$dir/before" || fail "damaged register changed"
if "$vantor" check "$case_dir" >"$dir/report"; then fail "check accepted a damaged register"; fi
grep -q "vantorwick.dat: record .*: cut short" "$dir/report" || fail "check did not report the torn record"
grep -q "vantor repair" "$dir/err" || fail "the refusal does not point to the repair"
# The repair keeps the damaged file and mends it; the purge then works.
"$vantor" repair "$case_dir" >"$dir/repaired" || fail "repair failed"
grep -q "left out" "$dir/repaired" || fail "repair did not say what it changed"
ls "$case_dir"/vantorwick.dat.damaged-* >/dev/null || fail "no copy of the damaged register"
"$sweep_deleted" "$case_dir/" || fail "Sweep_Deleted_Records refused the repaired register"
# The loader starts the product folder's main program with its argument.
product="$dir/product"
mkdir "$product"
printf '#!/bin/sh\nprintf "%%s|" "$@" >"%s/started.tmp"\nmv "%s/started.tmp" "%s/started"\n' \
    "$product" "$product" "$product" >"$product/VantorwickApp"
chmod +x "$product/VantorwickApp"
started() {
    tries=0
    while [ ! -s "$product/started" ] && [ $tries -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
    cat "$product/started"
    rm -f "$product/started"
}
out=$(cd "$case_dir" && VANTORWICK_R="$product" "$loader" admin 2>&1) || fail "loader failed: $out"
[ -z "$out" ] || fail "loader printed: $out"
[ "$(started)" = "admin|" ] || fail "main program not started with its argument"
# The argument arrives whole, blanks and all.
(cd "$case_dir" && VANTORWICK_R="$product" "$loader" 'one two') || fail "loader failed"
[ "$(started)" = "one two|" ] || fail "the loader's argument was split"
rm "$product/VantorwickApp"
# A loader with no main program beside it either (the build's own has one).
mkdir -p "$dir/alone"
cp "$loader" "$dir/alone/Vantorwick"
loader=$dir/alone/Vantorwick
if VANTORWICK_R="$product" "$loader" 2>"$dir/err"; then fail "missing main program accepted"; fi
[ "$(wc -l <"$dir/err")" -eq 1 ] || fail "expected one error line from the loader"
echo "end_to_end: ok"
