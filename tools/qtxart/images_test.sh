#!/bin/sh
# Every picture file that a built program or library names lies beside the programs, in a format
# the screen reads (24-bit BMP or ICO), and is a drawing, not a blank.
set -eu
lib=$ULBREK_BUILD/lib
names=$(for f in "$ULBREK_BIN"/QTX95 "$ULBREK_BIN"/VANTUMX "$ULBREK_BIN"/PELX95 "$ULBREK_BIN"/pelxcfg "$ULBREK_BIN"/*.so "$lib"/*.so; do
  strings -n 5 "$f"
done | grep -E '^[A-Za-z0-9_]+\.(bmp|ico)$' | sort -u)
count=0
for name in $names; do
  file=$ULBREK_BIN/$name
  [ -f "$file" ] || { echo "FAIL: $name is named by a program but not beside it"; exit 1; }
  format=$(identify -format '%m\n' "$file" | head -1)
  colours=$(identify -format '%k\n' "$file" | head -1)
  case "$name:$format" in
    *.bmp:BMP3|*.ico:ICO) ;;
    *) echo "FAIL: $name is $format"; exit 1 ;;
  esac
  [ "$colours" -gt 2 ] || { echo "FAIL: $name has $colours colours"; exit 1; }
  count=$((count + 1))
done
echo "$count pictures named by the programs, all present and drawn"
# The programs name at least this many (a change that drops the names from the binaries, so
# that this test would look at nothing, fails here).
[ "$count" -ge 50 ]
