#!/bin/sh
# scripts/scan over a folder holding the standard anti-virus test file (a report naming it,
# exit status 1) and over a clean folder (exit status 0), with the built scanner.
set -u
script=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/infected/sub" "$work/clean"
printf '%s' 'X5O!P%@AP[4\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*' >"$work/infected/sub/test.com"
printf 'nothing here\n' >"$work/infected/readme.txt"
printf 'nothing here\n' >"$work/clean/readme.txt"
printf '\270\000\114\315\041' >"$work/clean/PROGRAM.COM"

export ULBREK_SCAN_PROGRAM="$program"


"$script" "$work/infected" >"$work/out" 2>"$work/err"
rc=$?
[ $rc -eq 1 ] || { cat "$work/out" "$work/err" >&2; fail "infected folder: exit status $rc, not 1"; }
grep -qx '\*\*\* E:\\sub\\TEST.COM -> AV-Test-File' "$work/out" || { cat "$work/out" >&2; fail "no report line naming the file"; }
grep -q '^	Number of infections\.*:      1$' "$work/out" || fail "the summary does not count one infection"
grep -q "E: is $(realpath "$work/infected")" "$work/err" || fail "the drive of the path is not told"

"$script" "$work/clean" >"$work/out" 2>"$work/err"
rc=$?
[ $rc -eq 0 ] || { cat "$work/out" "$work/err" >&2; fail "clean folder: exit status $rc, not 0"; }
grep -q '^\*\* Scan completed \*\*$' "$work/out" || fail "clean folder: no completed run in the report"

# A single file, and a path that does not exist.
"$script" "$work/infected/sub/test.com" >"$work/out" 2>&1
[ $? -eq 1 ] || fail "a single infected file is not found"
"$script" "$work/missing" >/dev/null 2>&1
[ $? -eq 2 ] || fail "a missing path is not an error"
# QTX95 itself, unattended, with stored options that leave the program open after a scan: the
# responder does not stop the scan at its start, answers the progress dialog once the scan is
# over, and the command-line run then ends.
mkdir "$work/root"
dos="D:$(realpath "$work/infected" | tr / '\\')"
ULBREK_ROOT=$work/root ULBREK_UI=auto timeout 60 "$program" "$dos" >"$work/out" 2>&1
rc=$?
[ $rc -ne 124 ] || { cat "$work/out" >&2; fail "the unattended run did not end"; }
grep -q 'Do you want to abort the scan' "$work/out" && { cat "$work/out" >&2; fail "the unattended run was stopped"; }
grep -qiF '\sub\TEST.COM -> AV-Test-File' "$work/out" || { cat "$work/out" >&2; fail "the unattended run did not reach the file"; }
echo "scan script: ok"
