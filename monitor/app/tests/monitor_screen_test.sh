#!/bin/sh
# On screen (a virtual X server): VANTUMX's settings, opened from the tray as a user would; then
# the uninstaller's way of ending it (WM_TIMER 13), which commits nothing. The shot stays in the
# test's folder.
set -eu
work=$(mktemp -d)
ULBREK_ROOT=$work/root
export ULBREK_ROOT
trap 'rm -rf "$work"' EXIT
here=$(dirname "$0")
shot="$PWD/vantumx_settings.png"

# The program's folder with the driver file and the system settings; a hard disk for the boot
# locator.
folder=$ULBREK_ROOT/c/DREVIX
mkdir -p "$folder" "$ULBREK_ROOT/disks"
cp "$ULBREK_BIN/VANTUMX" "$folder/"
echo driver > "$folder/UMXMON32.VXD"
"$ULBREK_TOOLS/cfgbuild" umxmon "$folder/UMXMON.CFG" "$here/umxmon.txt"
image=$ULBREK_ROOT/disks/hd0.img
truncate -s $((4 * 255 * 63 * 512)) "$image"
echo 'start=63, size=16000, type=6' | sfdisk "$image" >/dev/null
mkfs.fat --offset=63 "$image" 8000 >/dev/null
printf '[C]\nPath=c\nType=fixed\nBios=0x80\nImage=hd0.img\nCylinders=4\nHeads=255\nSectors=63\n[D]\nPath=/\nType=fixed\n' \
  > "$ULBREK_ROOT/drives.ini"

sh "$ULBREK_SOURCE/tools/uictl/xvfb.sh" -s "-screen 0 800x600x24" sh -c '
  cd "$2"
  ULBREK_UI=fltk ./VANTUMX /NOLOGO & monitor=$!
  i=0
  until dlg=$(ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" find "#32770" "Ulbrek Drevix"); do
    i=$((i + 1)); [ $i -lt 200 ] || { kill $monitor; exit 1; }
    sleep 0.05
  done
  sleep 1.5
  ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" command "$dlg" 130
  sleep 1
  import -window root "$1"
  ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" post "$dlg" 0x113 13
  wait $monitor
' sh "$shot" "$folder"
colours=$(identify -format %k "$shot")
echo "screenshot colours: $colours ($shot)"
# A blank screen has one colour; the dialog with its tabs and pages has many.
test "$colours" -gt 10
# Ended at once: nothing was saved or committed.
test ! -e "$folder/UMXMON.INI"
test ! -e "$folder/UMXMON.TMP"
