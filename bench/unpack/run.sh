#!/bin/sh
# bench/unpack/run.sh [BUILD_DIR]: MB per second of our inflate, ARJ method 1 and ARJ method 4
# on a 50 MB input, beside the system's unzip -p and arj e on the same archives; then a ZIP and
# an ARJ of 5,000 small members unpacked into a folder by tools/unpack, by unzip and by arj x,
# interleaved, median of five. The ratio is of the times (ours / theirs; below 1 is faster).
# Not part of CTest.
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

# 5,000 small text members: the cost per member (headers, output files, name look-ups).
python3 - <<'PY'
import os, random
random.seed(7)
os.makedirs("many", exist_ok=True)
for i in range(5000):
    with open("many/m%05d.txt" % i, "w") as f:
        f.write(("member %d of many " % i) * random.randint(5, 40))
PY
(cd many && zip -q -r ../many.zip . && arj a -y ../many.arj '*' >/dev/null)
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
fresh() { rm -rf out && mkdir out; }
ours_zip=""; unzip_t=""; ours_arj=""; arj_t=""
for i in 1 2 3 4 5; do
  fresh; ours_zip="$ours_zip $(seconds "$unpack" many.zip out)"
  fresh; unzip_t="$unzip_t $(cd out && seconds unzip -q -o ../many.zip)"
  fresh; ours_arj="$ours_arj $(seconds "$unpack" many.arj out)"
  fresh; arj_t="$arj_t $(cd out && seconds arj x -y ../many.arj)"
done
members() {  # name ours-times theirs-times
  o=$(echo $2 | tr ' ' '\n' | median); t=$(echo $3 | tr ' ' '\n' | median)
  awk -v n="$1" -v o="$o" -v t="$t" 'BEGIN { printf "%-14s ours %6.3f s    theirs %6.3f s    ratio %.2f\n", n, o, t, o / t }'
}
members "ZIP 5,000" "$ours_zip" "$unzip_t"
members "ARJ 5,000" "$ours_arj" "$arj_t"
