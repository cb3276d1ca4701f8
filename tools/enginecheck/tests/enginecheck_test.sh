#!/bin/bash
# enginecheck over a small tree with the bundled test database: the line per file, the summary
# and the exit codes.
set -u
tool="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$dir/tree/sub"
# The standard anti-virus test file, from its published characters.
printf '%s%s' 'X5O!P%@AP[4\PZX54(P^)7CC)7}$EICA' 'R-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*' > "$dir/tree/sub/test.com"
printf 'just a clean text file, long enough to be classified\n' > "$dir/tree/clean.txt"
printf 'tiny' > "$dir/tree/tiny"

out=$("$tool" "$dir/tree"); rc=$?
[ "$rc" = 1 ] || fail "a virus found gives exit 1, not $rc"
grep -qP "^$dir/tree/sub/test.com\tstatus 10\tAV-Test-File\tflags 0x" <<<"$out" || fail "no line for the test file: $out"
grep -qP "^$dir/tree/clean.txt\tstatus 0\t-\t" <<<"$out" || fail "no clean line: $out"
grep -q "^files 3, infected 1, clean 2, cannot open 0, unreadable 0$" <<<"$out" || fail "summary: $out"

out=$("$tool" "$dir/tree/clean.txt"); rc=$?
[ "$rc" = 0 ] || fail "nothing found gives exit 0, not $rc"

# Read failures count as clean, but the summary shows them (the kernel refuses to read address 0).
out=$("$tool" /proc/self/mem); rc=$?
[ "$rc" = 2 ] || fail "an unreadable file gives exit 2, not $rc"
grep -q "unreadable 1$" <<<"$out" || fail "unreadable file not counted: $out"

"$tool" "$dir/missing" >/dev/null 2>&1; rc=$?
[ "$rc" = 2 ] || fail "a missing path gives exit 2, not $rc"

mkdir "$dir/nodb"
"$tool" --db "$dir/nodb" "$dir/tree" >/dev/null 2>&1; rc=$?
[ "$rc" = 2 ] || fail "a missing database gives exit 2, not $rc"
"$tool" >/dev/null 2>&1; rc=$?
[ "$rc" = 2 ] || fail "no path gives exit 2, not $rc"
echo ok
