#!/bin/sh
# make_seeds.sh OUTDIR ZIPENC: small ZIP archives of every method, as fuzz seeds.
set -e
out=$1
tool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cd "$work"
seq 1 300 | sed 's/$/ scan archive member/' > text.txt
head -c 600 /dev/zero | tr '\0' 'A' > runs.txt
printf 'MZ\220\0\3\0' > tiny.exe
zip -q -0 "$out/stored.zip" text.txt tiny.exe
zip -q -9 "$out/deflate.zip" text.txt runs.txt
zip -q -fd "$out/descriptor.zip" text.txt
zip -q -P secret "$out/encrypted.zip" tiny.exe text.txt
for m in shrink shrink-clear reduce1 reduce2 reduce3 reduce4 implode4k2 implode4k3 implode8k2 implode8k3; do
  "$tool" "$out/$m.zip" "$m" text.txt runs.txt
done
touch "$out/stamp"
