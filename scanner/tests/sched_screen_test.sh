#!/bin/sh
# On screen (a virtual X server): the scheduler and the hex display of the master boot sector;
# the shots stay in the test's folder.
set -eu
work=$(mktemp -d)
ULBREK_ROOT=$work/root
export ULBREK_ROOT
trap 'rm -rf "$work"' EXIT
mkdir -p "$ULBREK_ROOT/disks" "$ULBREK_ROOT/c"
truncate -s 20M "$ULBREK_ROOT/disks/hd.img"
echo 'start=63, type=6, bootable' | sfdisk -q "$ULBREK_ROOT/disks/hd.img" >/dev/null
printf '[A]\nPath=a\nType=removable\n\n[C]\nPath=c\nType=fixed\nBios=128\nImage=hd.img\n\n[D]\nPath=/\nType=fixed\n' >"$ULBREK_ROOT/drives.ini"
mkdir -p "$ULBREK_ROOT/a"
shots="$PWD/qtx95_scheduler.png $PWD/qtx95_hex_display.png"
sh "$ULBREK_SOURCE/tools/uictl/xvfb.sh" -s "-screen 0 800x600x24" sh -c '
  ctl() { ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" "$@"; }
  wait_for() {
    i=0
    until w=$(ctl find "$1" "$2"); do
      i=$((i + 1)); [ $i -lt 200 ] || return 1
      sleep 0.05
    done
    echo "$w" | head -1 | cut -d" " -f1
  }
  ULBREK_UI=fltk "$ULBREK_BIN/QTX95" & scanner=$!
  frame=$(wait_for QtxntClass "Ulbrek QTX for Windows 95") || { kill $scanner; exit 1; }
  sleep 1
  ctl post "$frame" 0x111 32783
  dlg=$(wait_for "#32770" "Scheduled scan") || { kill $scanner; exit 1; }
  sleep 1
  import -window root "$1"
  ctl close "$dlg"
  sleep 0.5
  ctl post "$frame" 0x111 32770
  dlg=$(wait_for "#32770" "Display Master Boot Sector") || { kill $scanner; exit 1; }
  sleep 1
  import -window root "$2"
  kill $scanner
' sh $shots
for shot in $shots; do
  colours=$(identify -format %k "$shot")
  echo "screenshot colours: $colours ($shot)"
  # A blank screen has one colour; a dialog with its controls has many.
  test "$colours" -gt 10
done
