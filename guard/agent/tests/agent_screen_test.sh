#!/bin/sh
# On screen (a virtual X server): PELX95 with its tray icon, a question raised by the guard driver
# through devctl, the alarm dialog answered Remove, then WM_CLOSE as the uninstaller sends it.
# The shot stays in the test's folder.
set -eu
work=$(mktemp -d)
ULBREK_ROOT=$work/root
export ULBREK_ROOT
trap 'rm -rf "$work"' EXIT
shot="$PWD/pelx95_alarm.png"

folder=$ULBREK_ROOT/c/PELLIX
mkdir -p "$folder"
cp "$ULBREK_BIN/PELX95" "$folder/"
echo driver > "$folder/PELX95.VXD"
printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Ulbrek\\Pellix]\r\n"Show Taskbar Icon"=dword:00000001\r\n"Alarm log options"=dword:0000003f\r\n"Alarm log file"="C:\\\\PELLIX\\\\ALARMS.LOG"\r\n' \
  > "$folder/PELX95.REG"

sh "$ULBREK_SOURCE/tools/uictl/xvfb.sh" -s "-screen 0 800x600x24" sh -c '
  cd "$2"
  ULBREK_UI=fltk ./PELX95 /NOLOGO & agent=$!
  i=0
  until main=$(ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" find PELLIX95 "Pellix v4.35"); do
    i=$((i + 1)); [ $i -lt 200 ] || { kill $agent; exit 1; }
    sleep 0.05
  done
  i=0
  until "$ULBREK_TOOLS/devctl" $agent pelx 3 "C:\\DOCS\\REPORT.DOC|Concept" >/dev/null; do
    i=$((i + 1)); [ $i -lt 200 ] || { kill $agent; exit 1; }
    sleep 0.05
  done
  i=0
  until dlg=$(ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" find "#32770" "Pellix v4.35"); do
    i=$((i + 1)); [ $i -lt 200 ] || { kill $agent; exit 1; }
    sleep 0.05
  done
  sleep 1.5
  import -window root "$1"
  ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" command "$dlg" 1006
  i=0
  until grep -q "Virus removed (user asked)" ALARMS.LOG 2>/dev/null; do
    i=$((i + 1)); [ $i -lt 200 ] || { kill $agent; exit 1; }
    sleep 0.05
  done
  ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" post "$main" 0x10
  wait $agent
' sh "$shot" "$folder"
colours=$(identify -format %k "$shot")
echo "screenshot colours: $colours ($shot)"
# A blank screen has one colour; the dialog with its texts has many.
test "$colours" -gt 10
grep -q "Virus:  Concept" "$folder/ALARMS.LOG"
