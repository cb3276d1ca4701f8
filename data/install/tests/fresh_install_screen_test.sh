#!/bin/sh
# On screen (a virtual X server, real pointer and keys): each window program started out of
# build/bin on a fresh system root reaches its main window or tray icon without an error message;
# VANTUMX's tray menu starts QTX95 and a double click opens its settings; PELX95's tray icon
# answers the right button with its splash and puts itself in the Run key; pelxcfg shows its
# dialog and nothing behind it. The
# shots stay in the test's folder.
set -eu
work=$(mktemp -d)
ULBREK_ROOT=$work/root
export ULBREK_ROOT
trap 'rm -rf "$work"' EXIT
export SHOTS="$PWD"
cd "$ULBREK_BIN"

xvfb-run -a -s "-screen 0 1024x768x24" sh -eu -c '
  . "$ULBREK_SOURCE/tools/uictl/screen_helpers.sh"
  # No message box or dialog of the root says that something went wrong.
  no_errors() {
    if ctl list | grep -E "Fatal error|Critical error|Unable to|ERROR|cannot|Cannot"; then fail "an error was shown"; fi
  }
  # Clicks (button 1 or 3, once or twice) on the tray'"'"'s one icon.
  tray_click() {
    tray=$(x_window Tray)
    eval $(xdotool getwindowgeometry --shell "$tray")
    xdotool mousemove $((X + 14)) $((Y + 14)) click --repeat "$2" --delay 120 "$1"
  }

  # QTX95: its main window.
  ULBREK_UI=fltk ./QTX95 & qtx=$!
  frame=$(wait_window QtxntClass "Ulbrek QTX for Windows 95")
  x_window "Ulbrek QTX for Windows 95" >/dev/null
  sleep 1
  no_errors
  import -window root "$SHOTS/fresh_qtx95.png"
  ctl command "$frame" 32778
  wait $qtx

  # VANTUMX: its tray icon; the right button, then Start Ulbrek QTX from the menu by keys.
  ULBREK_UI=fltk ./VANTUMX /NOLOGO & monitor=$!
  dlg=$(wait_window "#32770" "Ulbrek Drevix")
  x_window Tray >/dev/null
  sleep 1.5
  no_errors
  # (The menu is tried again when the keys came before it was open.)
  tries=0
  until frame=$(ctl find QtxntClass "Ulbrek QTX for Windows 95"); do
    tries=$((tries + 1))
    [ $tries -le 3 ] || fail "Start Ulbrek QTX did not start QTX95"
    tray_click 3 1
    sleep 1
    [ $tries -gt 1 ] || import -window root "$SHOTS/fresh_vantumx_menu.png"
    xdotool key Down Down Return
    i=0
    until ctl find QtxntClass "" >/dev/null || [ $i -ge 100 ]; do
      i=$((i + 1))
      sleep 0.05
    done
  done
  no_errors
  ctl command "$frame" 32778
  # A double click opens the settings.
  tray_click 1 2
  x_window "Ulbrek Drevix" >/dev/null
  sleep 0.7
  import -window root "$SHOTS/fresh_vantumx_settings.png"
  no_errors
  ctl post "$dlg" 0x113 13
  wait $monitor

  # PELX95: its tray icon; the right button shows the splash.
  ULBREK_UI=fltk ./PELX95 /NOLOGO & agent=$!
  main=$(wait_window PELLIX95 "Pellix v4.35")
  x_window Tray >/dev/null
  sleep 1
  no_errors
  ! ctl find PELLIX95_SPLASH "" >/dev/null || fail "a splash without /NOLOGO"
  # It found the Run key of a fresh machine and put itself there: it starts with the system.
  grep -q "^\"Pellix\"=\"D:" "$ULBREK_ROOT/registry/HKLM.reg" || fail "PELX95 is not in the Run key"
  tray_click 3 1
  wait_window PELLIX95_SPLASH "" >/dev/null
  sleep 0.5
  import -window root "$SHOTS/fresh_pelx95_splash.png"

  # pelxcfg: its dialog, the one window of its title on the screen.
  ULBREK_UI=fltk ./pelxcfg & config=$!
  sheet=$(wait_window "#32770" "Pellix v4.35 Configuration")
  x_window "Pellix v4.35 Configuration" >/dev/null
  sleep 1
  no_errors
  n=$(xdotool search --onlyvisible --name "^Pellix v4.35 Configuration\$" | wc -l)
  [ "$n" -eq 1 ] || fail "$n windows titled Pellix v4.35 Configuration on the screen"
  import -window root "$SHOTS/fresh_pelxcfg.png"
  ctl click "$(ctl list | grep -A8 "\"Pellix v4.35 Configuration\"" | grep "id=2 " | head -n 1 | cut -c3-12)"
  wait $config
  ctl post "$main" 0x10
  wait $agent
'
for shot in fresh_qtx95 fresh_vantumx_menu fresh_vantumx_settings fresh_pelx95_splash fresh_pelxcfg; do
  colours=$(identify -format %k "$SHOTS/$shot.png")
  echo "$shot: $colours colours"
  # A blank screen has one colour.
  [ "$colours" -gt 10 ]
done
