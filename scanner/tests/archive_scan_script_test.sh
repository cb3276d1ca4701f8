#!/bin/sh
# scripts/scan over a folder holding a ZIP archive with the standard anti-virus test file inside,
# with "Scan archive files" on in the user's settings: the report names the member in the
# archive, the summary lists the archive's extension, and nothing is left beside the archive.
set -u
script=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/src" "$work/scan"
printf '%s' 'X5O!P%@AP[4\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*' >"$work/src/test.com"
(cd "$work/src" && zip -q "$work/scan/packed.zip" test.com) || fail "zip could not make the archive"

# The user's own settings: the stored options with archive scanning on.
mkdir -p "$work/user/registry"
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\ULBREK\\QTX]\n"ScanOptNBool"="0111000011"\n\n' \
  >"$work/user/registry/HKCU.reg"

ULBREK_ROOT="$work/user" ULBREK_SCAN_PROGRAM="$program" "$script" --user-settings "$work/scan" >"$work/out" 2>"$work/err"
rc=$?
[ $rc -eq 1 ] || { cat "$work/out" "$work/err" >&2; fail "exit status $rc, not 1"; }
grep -qx '\*\*\* E:\\PACKED.ZIP : TEST.COM -> AV-Test-File' "$work/out" || { cat "$work/out" >&2; fail "no report line naming the member"; }
grep -q 'successfully decompressed and scanned:\.ZIP$' "$work/out" || fail "the summary does not list .ZIP"
[ -z "$(ls -A "$work/scan" | grep -v '^packed.zip$')" ] || fail "something was left beside the archive"

# Without the user's settings the scan looks into archives all the same.
ULBREK_SCAN_PROGRAM="$program" "$script" "$work/scan" >"$work/out" 2>"$work/err"
rc=$?
[ $rc -eq 1 ] || { cat "$work/out" "$work/err" >&2; fail "plain scan: exit status $rc, not 1"; }
grep -qx '\*\*\* E:\\PACKED.ZIP : TEST.COM -> AV-Test-File' "$work/out" || { cat "$work/out" >&2; fail "plain scan: no line naming the member"; }
echo "archive scan script: ok"
