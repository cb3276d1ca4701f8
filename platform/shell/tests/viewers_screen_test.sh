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
sh "$ULBREK_SOURCE/tools/uictl/xvfb.sh" -s "-screen 0 1024x768x24" sh -eu -c '
  . "$ULBREK_SOURCE/tools/uictl/screen_helpers.sh"
  # The arguments of the newest program of that name that QTX95 started, one a line (other
  # programs of that name on the machine are not ours).
  arguments() { tr "\0" "\n" < /proc/$(pgrep -n -P "$scanner" -x "$1")/cmdline | tail -n +2; }

  ULBREK_UI=fltk "$ULBREK_BIN/QTX95" & scanner=$!
  frame=$(model QtxntClass "Ulbrek QTX for Windows 95")
  window "Ulbrek QTX for Windows 95" >/dev/null
  # The start-up box goes after five seconds.
  window QTX95 >/dev/null
  limit=600
  gone QTX95
  limit=

  # View > Report: the text viewer with the report.
  ctl command "$frame" 32792
  window "ULBREK.RPT - Text Viewer" >/dev/null
  # The name of the report as the options hold it, in the folder both programs run in.
  [ "$(arguments TEXTVIEW)" = "ULBREK.RPT" ] || fail "the viewer got $(arguments TEXTVIEW)"
  screen_shot viewer_report
  ! ctl list | grep -q "Cannot open" || fail "the viewer cannot open the report"
  ctl close "$(ctl find UlbrekTextViewer "ULBREK.RPT - Text Viewer")"
  gone "ULBREK.RPT - Text Viewer"

  # Help > Help topics: the help contents; then a Help button replaces it with its page.
  ctl command "$frame" 32784
  window "Ulbrek QTX Help (QTX95.HLP)" >/dev/null
  # The help file beside the program, by its DOS path (D: is the root of the host).
  [ "$(arguments HELPVIEW)" = "D:$(echo "$ULBREK_BIN" | tr / \\\\)\\QTX95.HLP" ] || fail "help got $(arguments HELPVIEW)"
  screen_shot viewer_help_contents
  ctl command "$frame" 32779
  sheet=$(model "#32770" "Scanning options")
  help=$(item "$sheet" 9)
  ctl click "$help"
  i=0
  until arguments HELPVIEW 2>/dev/null | grep -qx "Configuration Dialog Box:"; do
    i=$((i + 1)); [ $i -lt 300 ] || fail "no help page for the options"
    sleep 0.05
  done
  window "Ulbrek QTX Help (QTX95.HLP)" >/dev/null
  one_help() { [ "$(pgrep -c -P "$scanner" -x HELPVIEW)" -eq 1 ]; }
  poll one_help || fail "the first help window stays"
  screen_shot viewer_help_options
  ctl click "$(item "$sheet" 2)"

  # File > Display File: C: opened by a click in the chooser, the report chosen by another.
  ctl command "$frame" 32771
  geometry Open
  # The tree starts 15 dialog units down (24 pixels at 6 x 13 base units); a line is as high
  # as the dialog font and its spacing (12 pixels).
  line() { xdotool mousemove $((X + 40)) $((Y + 26 + 12 * $1 + 6)) click 1; }
  tree() { import -window root -crop 360x190+$((X + 16))+$((Y + 27)) +repage "$1"; }
  tree "$SHOTS/viewer_chooser_closed.png"
  line 0
  # C: opens on the screen: the tree looks different.
  i=0
  while tree "$SHOTS/viewer_chooser_c.png" &&
    [ "$(compare -metric AE "$SHOTS/viewer_chooser_closed.png" "$SHOTS/viewer_chooser_c.png" null: 2>&1 || true)" = 0 ]; do
    i=$((i + 1)); [ $i -lt 100 ] || fail "C: did not open in the tree"
    sleep 0.1
  done
  screen_shot viewer_chooser_c
  # C: holds DOCS, WINDOWS and then ULBREK.RPT: its click names the file. The folder fills
  # while the tree draws it: the line of the file is clicked until the name shows.
  dlg=$(ctl find "#32770" Open)
  name() { ctl text "$(item "$dlg" 1152)"; }
  i=0
  until line 3; [ "$(name)" = "C:\\ULBREK.RPT" ]; do
    i=$((i + 1)); [ $i -lt 50 ] || fail "the tree did not give the file, but $(name)"
    sleep 0.2
  done
  xdotool mousemove $((X + 306 + 37)) $((Y + 227 + 11)) click 1
  hex=$(model "#32770" "C:\\ULBREK.RPT")
  window "C:\\ULBREK.RPT" >/dev/null
  screen_shot viewer_hex_display
  ctl click "$(item "$hex" 2)"

  # Leaving the program closes its help.
  ctl command "$frame" 32778
  wait $scanner
  gone "Ulbrek QTX Help (QTX95.HLP)"
'
for shot in viewer_report viewer_help_contents viewer_help_options viewer_chooser_c viewer_hex_display; do
  colours=$(identify -format %k "$SHOTS/$shot.png")
  echo "$shot: $colours colours"
  [ "$colours" -gt 10 ]
done
