#!/bin/sh
# tools/unpack on archives the built-in extractors do not read names the cause: a method of no
# decoder here by number and name (bzip2 from zip -Z bzip2, Deflate64 by its method number),
# ZIP64 records (zip -fz), encrypted members (zip -P); a bomb ends at once and writes nothing.
set -u
unpack=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work" || exit 1
python3 -c "import random; random.seed(3); open('data.txt','w').write(' '.join(str(random.randrange(999)) for _ in range(20000)))"
zip -q -Z bzip2 bzip2.zip data.txt || fail "zip -Z bzip2"
zip -q -fz zip64.zip data.txt || fail "zip -fz"
zip -q -P secret encrypted.zip data.txt || fail "zip -P"
# Deflate64: Debian has no tool that writes it; the cause is the method number, so a deflated
# member is marked as one (local header and central directory).
zip -q deflate64.zip data.txt || fail "zip"
python3 - <<'PY' || fail "marking Deflate64"
data = bytearray(open("deflate64.zip", "rb").read())
for signature, at in ((b"PK\3\4", 8), (b"PK\1\2", 10)):
    i = data.find(signature)
    data[i + at] = 9
open("deflate64.zip", "wb").write(bytes(data))
PY
# A bomb like the one found in the field: a data descriptor, a declared size of about 1 GB and a
# deflate stream of a few bytes.
python3 - <<'PY' || fail "making the bomb"
import struct
stream = bytes([0xED, 0xC1, 0x01, 0x0D, 0x00, 0x00, 0x00, 0xC2, 0xA0, 0xF7, 0x4F, 0x6D, 0x0E, 0x37, 0xA0])
name = b"text.txt"
header = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 8, 8, 0, 0, 0, 0, 0x4000EAB4, len(name), 0)
open("bomb.zip", "wb").write(header + name + stream + bytes(40))
PY

expect() {  # archive text exit-code
  mkdir -p "out-$1" && "$unpack" "$1" "out-$1" >"$1.out" 2>&1
  rc=$?
  grep -qF "$2" "$1.out" || { cat "$1.out" >&2; fail "$1: no \"$2\""; }
  [ "$rc" -eq "$3" ] || { cat "$1.out" >&2; fail "$1: exit $rc, not $3"; }
}
expect bzip2.zip "failed data.txt (method 12, bzip2)" 1
expect deflate64.zip "failed data.txt (method 9, Deflate64)" 1
expect zip64.zip "failed data.txt (ZIP64 archive)" 1
expect encrypted.zip "skipped data.txt (encrypted)" 1

start=$(date +%s%N)
expect bomb.zip "skipped text.txt (bomb: 1073801908 bytes from" 1
# The field's own, where shared/ lies beside the sources (or beside their worktree folder).
fixture=""
for f in "${ULBREK_SOURCE:-.}/../shared/fixtures/zip-extract-timeout.bin" \
         "${ULBREK_SOURCE:-.}/../../shared/fixtures/zip-extract-timeout.bin"; do
  [ -f "$f" ] && fixture=$f && break
done
if [ -n "$fixture" ]; then
  cp "$fixture" fixture.zip
  expect fixture.zip "(bomb: " 1
fi
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$elapsed" -lt 5000 ] || fail "the bombs took $elapsed ms"
[ -z "$(ls -A out-bomb.zip)" ] || fail "the bomb wrote $(ls out-bomb.zip)"
echo "unpack causes: ok"
