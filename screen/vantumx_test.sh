#!/bin/sh
# VANTUMX on screen, driven with real keys and clicks: a double click on its tray icon opens the
# settings, Ctrl+Tab turns their five pages (each shot), typing in the Files page's field enables
# "Add->" at once, Tab and Shift+Tab move through the page and back, Alt+H and F1 open the help
# on screen, Esc closes the settings; every window on the screen carries a name.
set -eu
. "$ULBREK_SOURCE/tools/uictl/screen_helpers.sh"
own_screen "$@"
# A fresh root; the program in its folder, where its driver lies.
cd "$ULBREK_BIN"
ULBREK_UI=fltk ./VANTUMX /NOLOGO >"$work/vantumx.log" 2>&1 & pid=$!
name="Ulbrek Drevix"
dlg=$(model "#32770" "$name")
# It starts minimised and goes to the tray a second later: only then is a double click the user's.
state() { ctl list | grep "^$dlg " || true; }
shown_minimized() { state | grep -qv hidden; }
hidden() { state | grep -q hidden; }
poll shown_minimized || fail "VANTUMX never showed minimised"
poll hidden || fail "VANTUMX did not go to the tray"
geometry Tray
xdotool mousemove $((X + 14)) $((Y + 14)) click --repeat 2 --delay 120 1
opened "$name" vantumx_page_1

# Every window on the screen has a name (a window without a caption carries the program's).
nameless() {
  for id in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
    xwininfo -id "$id" 2>/dev/null | grep -q IsViewable || continue
    [ -n "$(xdotool getwindowname "$id" 2>/dev/null)" ] || echo "$id"
  done
}
[ -z "$(nameless)" ] || fail "windows without a name on the screen: $(nameless)"

look "$name" "$work/page.png"
n=2
while [ $n -le 5 ]; do
  xdotool key ctrl+Tab
  changed "$name" "$work/page.png" || fail "Ctrl+Tab did not turn to page $n"
  shot "$name" "vantumx_page_$n"
  n=$((n + 1))
done
# Back to the Files page (the second): Ctrl+Tab goes round.
xdotool key ctrl+Tab
changed "$name" "$work/page.png" || fail "Ctrl+Tab did not go round to the first page"
xdotool key ctrl+Tab
changed "$name" "$work/page.png" || fail "Ctrl+Tab did not turn to the Files page"

# The Files page: its field has the keyboard; each letter typed reaches the program at once, and
# "Add->" is enabled while the field still has the focus.
# The first page with an "Add->" (the Files page), and the field before it.
set -- $(ctl list | awk '/ Edit id=1000 / { e = $1 } /"Add->"/ { print e, $1; exit }')
field=${1:-} add=${2:-}
[ -n "$field" ] && [ -n "$add" ] || fail "no field and Add-> on the Files page"
ctl list | grep -F "$add " | grep -q disabled || fail "Add-> is enabled before anything was typed"
click_at "$name" 100 127
xdotool type --delay 40 '*.EXE'
typed_in() { [ "$(ctl text "$1")" = "$2" ]; }
poll typed_in "$field" '*.EXE' || fail "the field has \"$(ctl text "$field")\""
add_enabled() { ! ctl list | grep -F "$add " | grep -q disabled; }
poll add_enabled || fail "Add-> stays grey while the field has the keyboard"
shot "$name" vantumx_files_typed
# Tab leaves the field, Shift+Tab comes back to it with its text selected: what is typed then
# replaces it.
xdotool key Tab
xdotool key shift+Tab
xdotool type --delay 40 '*.COM'
poll typed_in "$field" '*.COM' || fail "after Tab and Shift+Tab the field has \"$(ctl text "$field")\""

# Alt+H presses Help, F1 asks for help as well: the help viewer comes on screen, each time.
help="Ulbrek QTX Help (QTX95.HLP)"
closed_help() {
  ctl close "$(model UlbrekHelpViewer "$help")" >/dev/null
  gone "$help"
  ctl front "$dlg" >/dev/null
  wait_focus "$name"
}
xdotool key alt+h
window "$help" >/dev/null
screen_shot vantumx_help
closed_help
xdotool key F1
window "$help" >/dev/null
closed_help

# Esc closes the settings; the program stays in the tray.
escape "$name"
kill -0 $pid 2>/dev/null || fail "VANTUMX ended on Esc"
window Tray >/dev/null
echo "screenshots in $shots"
