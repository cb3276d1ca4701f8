#!/bin/sh
# On screen (a virtual X server): the demo's windows appear as real windows.
set -eu
work=$(mktemp -d)
ULBREK_ROOT=$work/root
export ULBREK_ROOT
trap 'rm -rf "$work"' EXIT
xvfb-run -a -s "-screen 0 800x600x24" sh -c '
  ULBREK_UI=fltk "$ULBREK_TOOLS/ui-demo" --tour & demo=$!
  # Until the model has the dialog and the backend had time to draw it.
  i=0
  until ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" find "#32770" "Every control" >/dev/null; do
    i=$((i + 1)); [ $i -lt 200 ] || { kill $demo; exit 1; }
    sleep 0.05
  done
  sleep 1
  import -window root "$1/shot.png"
  kill $demo
' sh "$work"
colours=$(identify -format %k "$work/shot.png")
echo "screenshot colours: $colours"
# A blank screen has one colour; the frame and the dialog with its controls have many.
test "$colours" -gt 20
