#!/bin/sh
# scripts/scan over a folder holding a ZIP archive with the standard anti-virus test file inside,
# with "Scan archive files" on in the user's settings: the report names the member in the
# archive, the summary lists the archive's extension, and nothing is left beside the archive.
# A bomb ends at once and is named; an encrypted ZIP scanned from a terminal and from a
# background job there (where a question on the terminal would stop it for good) ends and names
# its encrypted member.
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
# A bomb: about 1 GB declared from a few bytes.
mkdir -p "$work/bomb"
python3 - "$work/bomb/bomb.zip" <<'PY' || fail "making the bomb"
import struct, sys
name = b"text.txt"
header = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 8, 8, 0, 0, 0, 0, 0x4000EAB4, len(name), 0)
open(sys.argv[1], "wb").write(header + name + bytes([0xED, 0xC1, 0x01, 0x0D]) + bytes(50))
PY
start=$(date +%s)
ULBREK_SCAN_PROGRAM="$program" timeout 60 "$script" "$work/bomb" >"$work/out" 2>"$work/err"
rc=$?
[ $rc -eq 0 ] || { cat "$work/out" "$work/err" >&2; fail "bomb: exit status $rc, not 0"; }
grep -q '^\*\* Archive member not scanned: E:\\BOMB.ZIP : text.txt (bomb: 1073801908 bytes from ' "$work/out" ||
  { cat "$work/out" >&2; fail "bomb: not named"; }
echo "bomb scan: $(( $(date +%s) - start )) s"

# An encrypted ZIP, from a terminal (script(1) makes one) and from a background job on it.
mkdir -p "$work/enc"
(cd "$work/src" && zip -q -P secret "$work/enc/secret.zip" test.com) || fail "zip -P"
for how in foreground background; do
  if [ $how = foreground ]; then
    run="'$script' '$work/enc' >'$work/out' 2>'$work/err'"
  else
    run="set -m; '$script' '$work/enc' >'$work/out' 2>'$work/err' & wait \$!"
  fi
  ULBREK_SCAN_PROGRAM="$program" timeout 60 script -qec "bash -c \"$run\"" /dev/null >/dev/null 2>&1 </dev/null
  rc=$?
  [ $rc -ne 124 ] || fail "encrypted, $how: the scan did not end"
  grep -qx '\*\* Archive member not scanned: E:\\SECRET.ZIP : test.com (encrypted)' "$work/out" ||
    { cat "$work/out" "$work/err" >&2; fail "encrypted, $how: the member is not named"; }
done
echo "archive scan script: ok"
