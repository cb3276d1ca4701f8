#!/bin/sh
# make_seeds.sh OUTDIR: small ARJ archives of methods 0 to 4, a text-mode and a garbled one.
set -e
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cd "$work"
seq 1 300 | sed 's/$/ scan archive member/' > text.txt
head -c 600 /dev/zero | tr '\0' 'A' > runs.txt
for m in 0 1 2 3 4; do
  arj a -m$m -y "$out/m$m.arj" text.txt runs.txt >/dev/null
done
arj a -t1 -y "$out/textmode.arj" text.txt >/dev/null
arj a -gsecret -y "$out/garbled.arj" runs.txt >/dev/null
touch "$out/stamp"
