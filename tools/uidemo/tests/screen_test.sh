#!/bin/sh
# On screen (a virtual X server): the demo's windows appear as real windows, the frame with
# its menu bar.
set -eu
work=$(mktemp -d)
ULBREK_ROOT=$work/root
export ULBREK_ROOT
trap 'rm -rf "$work"' EXIT
sh "$ULBREK_SOURCE/tools/uictl/xvfb.sh" -s "-screen 0 800x600x24" sh -c '
  ULBREK_UI=fltk "$ULBREK_TOOLS/ui-demo" --tour & demo=$!
  # Until the model has the dialog and the backend had time to draw it.
  i=0
  until ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" find "#32770" "Every control" >/dev/null; do
    i=$((i + 1)); [ $i -lt 1200 ] || { kill $demo; exit 1; }
    sleep 0.05
  done
  sleep 1
  import -window root "$1/shot.png"
  # The strip along the top of the frame, where its menu bar is.
  frame=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"Window system demo\".*/\1/p" | head -n 1)
  import -window "$frame" -crop 300x25+0+0 +repage "$1/menubar.png"
  kill $demo
' sh "$work"
colours=$(identify -format %k "$work/shot.png")
menubar=$(identify -format %k "$work/menubar.png")
echo "screenshot colours: $colours, menu bar colours: $menubar"
cp "$work/shot.png" "$work/menubar.png" . 2>/dev/null || true
# A blank screen has one colour; the frame and the dialog with its controls have many, and
# so have the menu bar's texts on its face.
test "$colours" -gt 20
test "$menubar" -gt 4
