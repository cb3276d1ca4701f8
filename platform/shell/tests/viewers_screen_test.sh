#!/bin/sh
# On screen (a virtual X server, real pointer and keys): QTX95 from build/bin on a fresh root
# opens the text viewer with its report (View > Report), the help viewer with the contents and
# then the page a Help button asks for (and closes it when the program ends), and File > Display File's chooser
# browses drive C: by clicks to the file it shows. The shots stay in the test's folder.
set -eu
work=$(mktemp -d)
ULBREK_ROOT=$work/root
export ULBREK_ROOT
trap 'rm -rf "$work"' EXIT
export SHOTS="$PWD"

# A report to look at: an unattended command-line scan of C:\DOCS, started in C:\, leaves
# C:\ULBREK.RPT (the run ends by itself; it is ended here if it has not once the report has its
# summary).
mkdir -p "$ULBREK_ROOT/c/DOCS"
echo "a text" >"$ULBREK_ROOT/c/DOCS/README.TXT"
(cd "$ULBREK_ROOT/c" && exec env ULBREK_UI=auto "$ULBREK_BIN/QTX95" "C:\\DOCS" >/dev/null) & scan=$!
i=0
until grep -q "gave the following results" "$ULBREK_ROOT/c/ULBREK.RPT" 2>/dev/null; do
  i=$((i + 1)); [ $i -lt 600 ] || { echo "FAIL: no report"; kill $scan; exit 1; }
  sleep 0.1
done
kill $scan 2>/dev/null || true
wait $scan || true

cd "$ULBREK_ROOT/c"
xvfb-run -a -s "-screen 0 1024x768x24" sh -eu -c '
  . "$ULBREK_SOURCE/tools/uictl/screen_helpers.sh"
  # The arguments of the newest running program of that name, one a line.
  arguments() { tr "\0" "\n" < /proc/$(pgrep -n -x "$1")/cmdline | tail -n +2; }

  ULBREK_UI=fltk "$ULBREK_BIN/QTX95" & scanner=$!
  frame=$(wait_window QtxntClass "Ulbrek QTX for Windows 95")
  x_window "Ulbrek QTX for Windows 95" >/dev/null
  sleep 6

  # View > Report: the text viewer with the report.
  ctl command "$frame" 32792
  x_window "ULBREK.RPT - Text Viewer" >/dev/null
  # The name of the report as the options hold it, in the folder both programs run in.
  [ "$(arguments TEXTVIEW)" = "ULBREK.RPT" ] || fail "the viewer got $(arguments TEXTVIEW)"
  sleep 1
  ! ctl list | grep -q "Cannot open" || fail "the viewer cannot open the report"
  import -window root "$SHOTS/viewer_report.png"
  ctl close "$(ctl find UlbrekTextViewer "ULBREK.RPT - Text Viewer")"
  x_gone "ULBREK.RPT - Text Viewer"

  # Help > Help topics: the help contents; then a Help button replaces it with its page.
  ctl command "$frame" 32784
  x_window "Ulbrek QTX Help \\(QTX95\\.HLP\\)" >/dev/null
  # The help file beside the program, by its DOS path (D: is the root of the host).
  [ "$(arguments HELPVIEW)" = "D:$(echo "$ULBREK_BIN" | tr / \\\\)\\QTX95.HLP" ] || fail "help got $(arguments HELPVIEW)"
  sleep 1
  import -window root "$SHOTS/viewer_help_contents.png"
  ctl command "$frame" 32779
  sheet=$(wait_window "#32770" "Scanning options")
  help=$(ctl list | grep -A40 "\"Scanning options\"" | grep "id=9 \"&Help\"" | head -n 1 | cut -c3-12)
  ctl click "$help"
  i=0
  until arguments HELPVIEW 2>/dev/null | grep -qx "Configuration Dialog Box:"; do
    i=$((i + 1)); [ $i -lt 300 ] || fail "no help page for the options"
    sleep 0.05
  done
  x_window "Ulbrek QTX Help \\(QTX95\\.HLP\\)" >/dev/null
  i=0
  until [ "$(pgrep -c -x HELPVIEW)" -eq 1 ]; do
    i=$((i + 1)); [ $i -lt 100 ] || fail "the first help window stays"
    sleep 0.1
  done
  sleep 1
  import -window root "$SHOTS/viewer_help_options.png"
  ctl click "$(ctl list | grep -A40 "\"Scanning options\"" | grep "id=2 " | head -n 1 | cut -c3-12)"

  # File > Display File: C: opened by a click in the chooser, the report chosen by another.
  ctl command "$frame" 32771
  chooser=$(x_window Open)
  eval $(xdotool getwindowgeometry --shell "$chooser")
  # The tree starts 15 dialog units down (24 pixels at 6 x 13 base units); lines are 17 pixels.
  line() { xdotool mousemove $((X + 40)) $((Y + 26 + 17 * $1 + 8)) click 1; sleep 0.7; }
  line 0
  import -window root "$SHOTS/viewer_chooser_c.png"
  # C: holds DOCS, WINDOWS and then ULBREK.RPT.
  # The folder fills while the tree draws it: the line of the file is clicked until the name shows.
  dlg=$(ctl find "#32770" Open)
  i=0
  until line 3; [ "$(ctl list | grep -A12 "$dlg" | grep "id=1152 " | cut -d\" -f2)" = "C:\\ULBREK.RPT" ]; do
    i=$((i + 1)); [ $i -lt 20 ] || fail "the tree did not give the file"
  done
  xdotool mousemove $((X + 306 + 37)) $((Y + 227 + 11)) click 1
  hex=$(wait_window "#32770" "C:\\ULBREK.RPT")
  sleep 1
  import -window root "$SHOTS/viewer_hex_display.png"
  ctl click "$(ctl list | grep -A30 "$hex" | grep "id=2 " | head -n 1 | cut -c3-12)"

  # Leaving the program closes its help.
  ctl command "$frame" 32778
  wait $scanner
  x_gone "Ulbrek QTX Help \\(QTX95\\.HLP\\)"
'
for shot in viewer_report viewer_help_contents viewer_help_options viewer_chooser_c viewer_hex_display; do
  colours=$(identify -format %k "$SHOTS/$shot.png")
  echo "$shot: $colours colours"
  [ "$colours" -gt 10 ]
done
