#!/bin/sh
# On screen (a virtual X server, real pointer and keys through xdotool): fly-by prompts of the
# menu and of the tool bar in the status bar, the tool tip of a button, and the tray window
# whose clicks reach the program as its tray icon's callback messages, and its menu. The demo prints what
# its status bar shows and what its tray icon hears (--trace).
set -eu
work=$(mktemp -d)
ULBREK_ROOT=$work/root
export ULBREK_ROOT
trap 'rm -rf "$work"' EXIT
sh "$ULBREK_SOURCE/tools/uictl/xvfb.sh" -s "-screen 0 800x600x24" sh -c '
  set -eu
  out=$1
  # Pixels of the tool tip colour (the pale yellow of its box) in a screenshot: none before
  # the pointer rests on a button, a box of them after.
  tip() { convert "$1" -fill black +opaque "#FFFFBF" -fill white -opaque "#FFFFBF" -format "%[fx:round(mean*w*h)]" info:; }
  ULBREK_UI=fltk "$ULBREK_TOOLS/ui-demo" --trace >"$out/trace" & demo=$!
  fail() { echo "FAIL: $*"; cat "$out/trace"; kill $demo; exit 1; }
  # Waits (real time: another process) until the trace has the line, after the lines seen.
  seen=0
  expect() {
    i=0
    until tail -n +$((seen + 1)) "$out/trace" | grep -qxF "$1"; do
      i=$((i + 1)); [ $i -lt 600 ] || fail "no line \"$1\""
      sleep 0.05
    done
    seen=$(grep -nxF "$1" "$out/trace" | tail -n 1 | cut -d: -f1)
  }
  i=0
  until xdotool search --name "^Window system demo\$" >/dev/null 2>&1 && xdotool search --name "^Tray\$" >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -lt 1200 ] || fail "no windows"
    sleep 0.05
  done
  sleep 0.5
  import -window root "$out/start.png"
  [ "$(tip "$out/start.png")" -eq 0 ] || fail "the tool-tip colour before any tool tip"
  eval $(xdotool getwindowgeometry --shell $(xdotool search --name "^Window system demo\$" | head -n 1))
  fx=$X fy=$Y
  # The File menu opened by a click on its title, the pointer on its first item; then closed.
  xdotool mousemove $((fx + 20)) $((fy + 12)) click 1
  expect "status: "
  xdotool mousemove $((fx + 40)) $((fy + 37))
  expect "status: Shows every control"
  sleep 0.3
  import -window root "$out/menu.png"
  xdotool key Escape
  expect "status: Ready"
  # The same menu from the keyboard: the highlight moves down to the second item, then to
  # a grey one, which shows its prompt too and does nothing when chosen.
  xdotool key alt+f
  expect "status: "
  xdotool key Down Down
  expect "status: Shows a property sheet"
  xdotool key Down Down
  expect "status: Printing is not part of the demo"
  sleep 0.3
  import -window root "$out/grey.png"
  xdotool key Return
  expect "status: Ready"
  # The pointer resting on the first tool-bar button: its prompt, then its tool tip.
  xdotool mousemove $((fx + 20)) $((fy + 38))
  expect "status: Shows every control"
  i=0
  until import -window root "$out/tooltip.png" && [ "$(tip "$out/tooltip.png")" -gt 300 ]; do
    i=$((i + 1)); [ $i -lt 60 ] || fail "no tool tip"
    sleep 0.5
  done
  xdotool mousemove $((fx + 300)) $((fy + 300))
  expect "status: Ready"
  # The tray window: a click, a double click and a right click on the icon.
  eval $(xdotool getwindowgeometry --shell $(xdotool search --name "^Tray\$" | head -n 1))
  import -window root -crop ${WIDTH}x${HEIGHT}+$X+$Y +repage "$out/tray.png"
  xdotool mousemove $((X + 14)) $((Y + 14)) click 1
  expect "tray: 1 0x0201"
  expect "tray: 1 0x0202"
  sleep 1
  xdotool click --repeat 2 --delay 100 1
  expect "tray: 1 0x0203"
  expect "tray: 1 0x0202"
  sleep 1
  # The right button opens the tray menu at the pointer; its last item ends the program.
  unnamed() { xwininfo -root -children | grep -c "has no name" || true; }
  before=$(unnamed)
  xdotool click 3
  expect "tray: 1 0x0204"
  expect "tray: 1 0x0205"
  # Until the menu window is there.
  i=0
  until [ "$(unnamed)" -gt "$before" ]; do
    i=$((i + 1)); [ $i -lt 600 ] || fail "no tray menu"
    sleep 0.05
  done
  sleep 0.3
  xdotool key Up
  sleep 0.3
  import -window root "$out/traymenu.png"
  xdotool key Return
  i=0
  while kill -0 $demo 2>/dev/null; do
    i=$((i + 1)); [ $i -lt 600 ] || fail "still running after Exit"
    sleep 0.05
  done
  wait $demo || fail "exit status $?"
' sh "$work"
cp "$work/menu.png" "$work/grey.png" "$work/tooltip.png" "$work/tray.png" "$work/traymenu.png" . 2>/dev/null || true
# The tray window shows its icon (the badge's colour) and the tip's text.
trayColours=$(identify -format %k "$work/tray.png")
echo "tray colours: $trayColours"
test "$trayColours" -gt 10
