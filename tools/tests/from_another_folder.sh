#!/bin/sh
# Every command-line tool given a case folder, run from another folder that
# holds a second case laid out the same way, on a drive whose stored paths
# ("R:\Case\doc000001.pdf") differ in letter case from its files: each works
# on the folder it is given, never on the one it is run from.
set -eu
unset DISPLAY WAYLAND_DISPLAY VANTORWICK_R
export QT_QPA_PLATFORM=offscreen
vantor=$1 search=$2 summary=$3 notes=$4 sweep_deleted=$5 sweep_closed=$6 reset_deleted=$7
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
case_dir="$dir/case" other="$dir/other"
fail() { echo "from_another_folder: $*" >&2; exit 1; }
records() { "$vantor" list "$1" --csv | tail -n +2 | wc -l; }

"$vantor" generate "$case_dir" 120 >/dev/null
cp -a "$case_dir" "$other"
# The other case's notes say something this case's never do.
for f in "$other"/Case/*.txt; do printf '{\\rtf1\\ansi Zanzibarian}' >"$f"; done

first_notes=$(ls "$case_dir"/Case/*.txt | head -n 1)
title=$("$notes" text "$first_notes" | sed -n 's/^Case notes: //p' | head -n 1)
[ -n "$title" ] || fail "no title in the generated notes"

# The stored "R:\Case\..." now differs in letter case from every file.
mv "$case_dir/Case" "$case_dir/CASE"
for f in "$case_dir"/CASE/*; do
    upper=$(basename "$f" | tr '[:lower:]' '[:upper:]')
    mv "$f" "$case_dir/CASE/$upper"
done
notes_file=$(ls "$case_dir"/CASE/*.TXT | head -n 1)
cp "$other/vantorwick.dat" "$dir/other-register"
cd "$other"

"$vantor" check "$case_dir" >"$dir/check" || fail "check found problems: $(cat "$dir/check")"
[ "$(records "$case_dir")" -eq 120 ] || fail "list did not show the case's records"
"$vantor" list "$case_dir" >/dev/null || fail "list failed"
"$vantor" export "$case_dir" "$dir/export" >/dev/null || fail "export failed"
[ -s "$dir/export/register.csv" ] || fail "export wrote no register"

for program in "$vantor search" "$search"; do
    # shellcheck disable=SC2086
    $program "$case_dir" attendance >"$dir/hits" 2>"$dir/err" || fail "$program found no notes"
    grep -q "$(printf '\tnotes\t')" "$dir/hits" || fail "$program found no notes: $(cat "$dir/hits")"
    # shellcheck disable=SC2086
    if $program "$case_dir" Zanzibarian >"$dir/hits" 2>"$dir/err"; then
        fail "$program listed the other case's notes: $(cat "$dir/hits")"
    fi
done

"$summary" "$case_dir" "$title" "$dir/summary.pdf" || fail "vantor-summary failed"
pdftotext "$dir/summary.pdf" - | grep -q attendance || fail "the summary lacks the case's notes"
if pdftotext "$dir/summary.pdf" - | grep -q Zanzibarian; then
    fail "the summary shows the other case's notes"
fi
"$notes" text "$notes_file" | grep -q attendance || fail "vantor-notes did not read the notes"

deleted=$("$vantor" list "$case_dir" --csv --deleted | tail -n +2 | wc -l)
"$sweep_deleted" "$case_dir" || fail "Sweep_Deleted_Records failed"
[ "$(records "$case_dir")" -eq $((120 - deleted)) ] || fail "the sweep missed the case"
"$sweep_closed" "$case_dir" || fail "Sweep_Closed_Records failed"
"$reset_deleted" "$case_dir" || fail "Reset_Deleted_Entries failed"
cmp -s "$other/vantorwick.dat" "$dir/other-register" || fail "a tool changed the other case"
"$vantor" check "$case_dir" >"$dir/check" || fail "check after the purges: $(cat "$dir/check")"
