#!/bin/sh
# make_seeds.sh OUTDIR BUILDER: small ZIP, ARJ and LZH archives of plain and crafted names, as
# fuzz seeds.
set -e
out=$1
builder=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cd "$work"
seq 1 100 | sed 's/$/ listed member/' > text.txt
for kind in zip arj lzh lzh0; do
  python3 "$builder" "$kind" "$out/plain.$kind" "a.exe=@text.txt" "sub/b.com=@text.txt"
  python3 "$builder" "$kind" "$out/crafted.$kind" "../up.exe=@text.txt" "/abs/x.com=x" "lnk.exe@/etc"
done
zip -q -fz "$out/zip64.zip" text.txt
touch "$out/stamp"
