#!/bin/sh
# bench/unpack/run.sh [BUILD_DIR]: MB per second of our inflate, ARJ method 1 and ARJ method 4
# on a 50 MB input, beside the system's unzip -p and arj e on the same archives, and the ratio
# of the times (ours / theirs; below 1 is faster). Not part of CTest.
set -e
build=${1:-$(dirname "$0")/../../build}
unpack=$(cd "$build" && pwd)/tools/unpack
[ -x "$unpack" ] || { echo "build first: $unpack not found" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# 50 MB of text-like data (words, numbers, some binary runs): it compresses about 3 to 1.
python3 - <<'PY'
import random
random.seed(5)
words = [b"virus ", b"scan ", b"archive ", b"member ", b"window ", b"report ", b"drive ", b"\r\n"]
out = bytearray()
while len(out) < 50 * 1024 * 1024:
    r = random.random()
    if r < 0.7:
        out += random.choice(words)
    elif r < 0.95:
        out += str(random.randrange(100000)).encode()
    else:
        out += bytes(random.randrange(256) for _ in range(16))
open("input.bin", "wb").write(out[:50 * 1024 * 1024])
PY
zip -q -6 in.zip input.bin
arj a -m1 -y in1.arj input.bin >/dev/null
arj a -m4 -y in4.arj input.bin >/dev/null

seconds() {
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
best() {  # best of three runs
  b=""
  for i in 1 2 3; do
    rm -rf out && mkdir out
    t=$(seconds "$@")
    if [ -z "$b" ] || awk -v t="$t" -v b="$b" 'BEGIN { exit !(t < b) }'; then b=$t; fi
  done
  echo "$b"
}
report() {  # name ours theirs
  awk -v n="$1" -v o="$2" -v t="$3" \
    'BEGIN { printf "%-14s ours %7.1f MB/s   theirs %7.1f MB/s   ratio %.2f\n", n, 50 / o, 50 / t, o / t }'
}

report "inflate" "$(best "$unpack" in.zip out)" "$(best unzip -p in.zip)"
report "ARJ method 1" "$(best "$unpack" in1.arj out)" "$(best arj e -y in1.arj out/)"
report "ARJ method 4" "$(best "$unpack" in4.arj out)" "$(best arj e -y in4.arj out/)"
