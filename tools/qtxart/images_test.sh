#!/bin/sh
# The generated images are what an image reader sees: format, size, and more than one colour
# (a drawing, not a blank).
set -eu
check() {
  got=$(identify -format '%m %wx%h\n' "$ULBREK_BIN/$1" | head -1)
  colours=$(identify -format '%k\n' "$ULBREK_BIN/$1" | head -1)
  echo "$1: $got, $colours colours"
  [ "$got" = "$2" ] || { echo "FAIL: $1 is $got, want $2"; exit 1; }
  [ "$colours" -gt 2 ] || { echo "FAIL: $1 has $colours colours"; exit 1; }
}
check qtx95.ico "ICO 32x32"
check qtx95_toolbar.bmp "BMP3 308x28"
check qtx95_optionbar.bmp "BMP3 345x23"
