#!/bin/sh
# On screen (a virtual X server): QTX95's main window; the shot stays in the test's folder.
set -eu
work=$(mktemp -d)
ULBREK_ROOT=$work/root
export ULBREK_ROOT
trap 'rm -rf "$work"' EXIT
shot="$PWD/qtx95_main_window.png"
xvfb-run -a -s "-screen 0 800x600x24" sh -c '
  ULBREK_UI=fltk "$ULBREK_BIN/QTX95" & scanner=$!
  i=0
  until ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" find QtxntClass "Ulbrek QTX for Windows 95" >/dev/null; do
    i=$((i + 1)); [ $i -lt 200 ] || { kill $scanner; exit 1; }
    sleep 0.05
  done
  sleep 1
  import -window root "$1"
  kill $scanner
' sh "$shot"
colours=$(identify -format %k "$shot")
echo "screenshot colours: $colours ($shot)"
# A blank screen has one colour; the frame with its menu and bars has many.
test "$colours" -gt 10
