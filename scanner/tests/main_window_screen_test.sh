#!/bin/sh
# On screen (a virtual X server): QTX95's main window, and a drive button pressed by a click; the
# shots stay in the test's folder.
set -eu
work=$(mktemp -d)
ULBREK_ROOT=$work/root
export ULBREK_ROOT
trap 'rm -rf "$work"' EXIT
shot="$PWD/qtx95_main_window.png"
sh "$ULBREK_SOURCE/tools/uictl/xvfb.sh" -s "-screen 0 800x600x24" sh -c '
  ULBREK_UI=fltk "$ULBREK_BIN/QTX95" & scanner=$!
  i=0
  until ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" find QtxntClass "Ulbrek QTX for Windows 95" >/dev/null; do
    i=$((i + 1)); [ $i -lt 200 ] || { kill $scanner; exit 1; }
    sleep 0.05
  done
  sleep 1
  import -window root "$1"
  # The drive view: the owner-drawn drive buttons beside their labels. The top edge of the
  # C: button is light while it stands out, dark once a click has pressed it in.
  eval $(xdotool getwindowgeometry --shell $(xdotool search --name "^Ulbrek QTX for Windows 95\$" | head -n 1))
  edge() { import -window root "$2" && convert "$2" -format "%[fx:int(255*p{$((X + 45)),$((Y + 60))}.r)]" info:; }
  i=0
  until [ "$(edge x "$2")" -gt 230 ]; do
    i=$((i + 1)); [ $i -lt 100 ] || { echo "FAIL: no raised C: button"; kill $scanner; exit 1; }
    sleep 0.1
  done
  xdotool mousemove $((X + 45)) $((Y + 70)) click 1
  i=0
  until [ "$(edge x "$3")" -lt 160 ]; do
    i=$((i + 1)); [ $i -lt 100 ] || { echo "FAIL: the C: button does not look pressed"; kill $scanner; exit 1; }
    sleep 0.1
  done
  kill $scanner
' sh "$shot" "$PWD/qtx95_drives_released.png" "$PWD/qtx95_drives_pressed.png"
colours=$(identify -format %k "$shot")
echo "screenshot colours: $colours ($shot)"
# A blank screen has one colour; the frame with its menu and bars has many.
test "$colours" -gt 10
