#!/bin/bash
# scripts/scan over one folder of 100,000 files while another process keeps creating and
# deleting files in it: the scan ends, and every planted test file is found exactly once.
set -u
script=$1
program=$2
work=$(mktemp -d)
churn=
trap '[ -n "$churn" ] && kill "$churn" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export ULBREK_SCAN_PROGRAM="$program"

mkdir "$work/big"
python3 - "$work/big" <<'PY'
import os, sys
folder = sys.argv[1]
for i in range(100000):
    open(os.path.join(folder, "program file %06d.com" % i), "wb").close()
test = rb"X5O!P%@AP[4\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*"
for i in range(5):
    with open(os.path.join(folder, "planted %d.com" % i), "wb") as f:
        f.write(test)
PY
# The other process: a new file and one deleted, over and over, until the scan is done.
python3 - "$work/big" <<'PY' &
import os, sys
folder, n = sys.argv[1], 0
while True:
    open(os.path.join(folder, "churn %d.tmp" % n), "wb").close()
    if n >= 50:
        os.unlink(os.path.join(folder, "churn %d.tmp" % (n - 50)))
    n += 1
PY
churn=$!

timeout 100 "$script" "$work/big" >"$work/out" 2>"$work/err"
rc=$?
[ $rc -ne 124 ] || fail "the scan did not end"
[ $rc -eq 1 ] || { cat "$work/err" >&2; fail "exit status $rc, not 1"; }
for i in 0 1 2 3 4; do
  [ "$(grep -cxF "*** E:\\PLANTED $i.COM -> AV-Test-File" "$work/out")" -eq 1 ] || { grep '^\*\*\*' "$work/out" >&2; fail "planted $i.com not found once"; }
done
grep -q "^	Number of infections\.*: *5\$" "$work/out" || fail "not 5 infections"
grep -q "^	Number of \.COM files found and scanned\.*: 100005\$" "$work/out" || fail "not every file was scanned once"
echo "scan big folder: ok"
