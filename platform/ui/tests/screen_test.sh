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
# The demo ends normally here; under the leak checker, the font cache that the X libraries
# keep for the whole process is not ours to free.
printf 'leak:libfontconfig.so\n' >"$work/lsan.supp"
LSAN_OPTIONS=suppressions=$work/lsan.supp
export LSAN_OPTIONS
xvfb-run -a -s "-screen 0 800x600x24" sh -c '
  set -eu
  out=$1
  ULBREK_UI=fltk "$ULBREK_TOOLS/ui-demo" --trace >"$out/trace" & demo=$!
  fail() { echo "FAIL: $*"; cat "$out/trace"; kill $demo; exit 1; }
  # Waits (real time: another process) until the trace has the line, after the lines seen.
  seen=0
  expect() {
    i=0
    until tail -n +$((seen + 1)) "$out/trace" | grep -qxF "$1"; do
      i=$((i + 1)); [ $i -lt 100 ] || fail "no line \"$1\""
      sleep 0.05
    done
    seen=$(grep -nxF "$1" "$out/trace" | tail -n 1 | cut -d: -f1)
  }
  i=0
  until xdotool search --name "^Window system demo\$" >/dev/null 2>&1 && xdotool search --name "^Tray\$" >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -lt 200 ] || fail "no windows"
    sleep 0.05
  done
  sleep 0.5
  import -window root "$out/start.png"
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
  # The same menu from the keyboard: the highlight moves down to the second item.
  xdotool key alt+f
  expect "status: "
  xdotool key Down Down
  expect "status: Shows a property sheet"
  xdotool key Escape
  expect "status: Ready"
  # The pointer resting on the first tool-bar button: its prompt, then its tool tip.
  xdotool mousemove $((fx + 20)) $((fy + 38))
  expect "status: Shows every control"
  sleep 1.2
  import -window root "$out/tooltip.png"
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
  xdotool click 3
  expect "tray: 1 0x0204"
  expect "tray: 1 0x0205"
  sleep 0.5
  xdotool key Up
  sleep 0.3
  import -window root "$out/traymenu.png"
  xdotool key Return
  i=0
  while kill -0 $demo 2>/dev/null; do
    i=$((i + 1)); [ $i -lt 100 ] || fail "still running after Exit"
    sleep 0.05
  done
  wait $demo || fail "exit status $?"
' sh "$work"
cp "$work/menu.png" "$work/tooltip.png" "$work/tray.png" "$work/traymenu.png" . 2>/dev/null || true
# The tool tip is the pale yellow box under the button: none before, one after resting there.
tip() { convert "$1" -fill black +opaque "#FFFFBF" -fill white -opaque "#FFFFBF" -format "%[fx:round(mean*w*h)]" info:; }
before=$(tip "$work/start.png") after=$(tip "$work/tooltip.png")
# The tray window shows its icon (the badge's colour) and the tip's text.
trayColours=$(identify -format %k "$work/tray.png")
echo "tool tip pixels: $before before, $after after; tray colours: $trayColours"
test "$before" -eq 0
test "$after" -gt 300
test "$trayColours" -gt 10
