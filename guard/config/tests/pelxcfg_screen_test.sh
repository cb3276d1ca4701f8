#!/bin/sh
# On screen (a virtual X server): pelxcfg's configuration dialog as the user sees it, ended with
# Cancel, which writes nothing. The shot stays in the test's folder.
set -eu
work=$(mktemp -d)
ULBREK_ROOT=$work/root
export ULBREK_ROOT
trap 'rm -rf "$work"' EXIT
shot="$PWD/pelxcfg_dialog.png"

folder=$ULBREK_ROOT/c/PELLIX
mkdir -p "$folder"
cp "$ULBREK_BIN/pelxcfg" "$ULBREK_BIN/QTXMACRO.DEF" "$folder/"

sh "$ULBREK_SOURCE/tools/uictl/xvfb.sh" -s "-screen 0 800x600x24" sh -c '
  cd "$2"
  ULBREK_UI=fltk ./pelxcfg & config=$!
  i=0
  until dlg=$(ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" find "#32770" "Pellix v4.35 Configuration"); do
    i=$((i + 1)); [ $i -lt 200 ] || { kill $config; exit 1; }
    sleep 0.05
  done
  sleep 1.5
  import -window root "$1"
  ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" command "$dlg" 2
  wait $config
' sh "$shot" "$folder"
colours=$(identify -format %k "$shot")
echo "screenshot colours: $colours ($shot)"
# A blank screen has one colour; the dialog with its tabs and page has many.
test "$colours" -gt 10
# Cancel wrote nothing.
test ! -e "$folder/PELX95.REG"
test ! -e "$folder/QTXMACRO.CRT"
