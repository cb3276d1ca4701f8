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

sh "$ULBREK_SOURCE/tools/uictl/xvfb.sh" -s "-screen 0 1024x768x24" sh -eu -c '
  . "$ULBREK_SOURCE/tools/uictl/screen_helpers.sh"
  # No message box or dialog of the root says that something went wrong.
  no_errors() {
    # (A message starts with the word; a label may have it inside.)
    if ctl list | grep -E "\"(Fatal error|Critical error|Unable to|ERROR|Cannot|cannot)"; then fail "an error was shown"; fi
  }
  # Clicks (button 1 or 3, once or twice) on the tray'"'"'s one icon.
  tray_click() {
    geometry Tray
    xdotool mousemove $((X + 14)) $((Y + 14)) click --repeat "$2" --delay 120 "$1"
  }

  # QTX95: its main window.
  ULBREK_UI=fltk ./QTX95 & qtx=$!
  frame=$(model QtxntClass "Ulbrek QTX for Windows 95")
  window "Ulbrek QTX for Windows 95" >/dev/null
  screen_shot fresh_qtx95
  no_errors
  ctl command "$frame" 32778
  wait $qtx

  # VANTUMX: its tray icon; the right button, then Start Ulbrek QTX from the menu by keys.
  ULBREK_UI=fltk ./VANTUMX /NOLOGO & monitor=$!
  dlg=$(model "#32770" "Ulbrek Drevix")
  window Tray >/dev/null
  screen_shot fresh_vantumx
  no_errors
  # The menu is an unnamed window of its own; once it is open, the keys go to it.
  unnamed() { xwininfo -root -children | grep -c "has no name" || true; }
  more_unnamed() { [ "$(unnamed)" -gt "$1" ]; }
  before=$(unnamed)
  tray_click 3 1
  poll more_unnamed "$before" || fail "no tray menu"
  screen_shot fresh_vantumx_menu
  xdotool key Down Down Return
  frame=$(model QtxntClass "Ulbrek QTX for Windows 95")
  no_errors
  ctl command "$frame" 32778
  # A double click opens the settings.
  tray_click 1 2
  window "Ulbrek Drevix" >/dev/null
  screen_shot fresh_vantumx_settings
  no_errors
  ctl post "$dlg" 0x113 13
  wait $monitor

  # PELX95: its tray icon; the right button shows the splash.
  ULBREK_UI=fltk ./PELX95 /NOLOGO & agent=$!
  main=$(model PELLIX95 "Pellix v4.35")
  window Tray >/dev/null
  screen_shot fresh_pelx95
  no_errors
  ! ctl find PELLIX95_SPLASH "" >/dev/null || fail "a splash without /NOLOGO"
  # It found the Run key of a fresh machine and put itself there: it starts with the system.
  grep -q "^\"Pellix\"=\"D:" "$ULBREK_ROOT/registry/HKLM.reg" || fail "PELX95 is not in the Run key"
  tray_click 3 1
  model PELLIX95_SPLASH "" >/dev/null
  screen_shot fresh_pelx95_splash

  # pelxcfg: its dialog, the one window of its title on the screen.
  ULBREK_UI=fltk ./pelxcfg & config=$!
  sheet=$(model "#32770" "Pellix v4.35 Configuration")
  window "Pellix v4.35 Configuration" >/dev/null
  screen_shot fresh_pelxcfg
  no_errors
  n=$(xdotool search --onlyvisible --name "^Pellix v4.35 Configuration\$" | wc -l)
  [ "$n" -eq 1 ] || fail "$n windows titled Pellix v4.35 Configuration on the screen"
  ctl click "$(item "$sheet" 2)"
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
