#!/bin/sh
# On screen (a virtual X server): QTX95 with its floating option bar shown (and dragged aside)
# and the "Scanning options" sheet open on its Reporting page; the shot stays in the test's
# folder.
set -eu
work=$(mktemp -d)
ULBREK_ROOT=$work/root
export ULBREK_ROOT
trap 'rm -rf "$work"' EXIT
shot="$PWD/qtx95_options.png"
sh "$ULBREK_SOURCE/tools/uictl/xvfb.sh" -s "-screen 0 800x600x24" sh -c '
  set -eu
  ctl() { ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" "$@"; }
  ULBREK_UI=fltk "$ULBREK_BIN/QTX95" & scanner=$!
  fail() { echo "FAIL: $*"; kill $scanner; exit 1; }
  wait_for() {
    i=0
    until ctl find "$1" "$2" >/dev/null 2>&1; do
      i=$((i + 1)); [ $i -lt 200 ] || fail "no window $2"
      sleep 0.05
    done
  }
  wait_for QtxntClass "Ulbrek QTX for Windows 95"
  frame=$(ctl find QtxntClass "Ulbrek QTX for Windows 95")
  ctl command $frame 32790 >/dev/null   # the floating option bar
  ctl command $frame 32779 >/dev/null   # Scanning options
  wait_for "#32770" "Scanning options"
  sheet=$(ctl find "#32770" "Scanning options")
  tab=$(ctl list | awk -v s="$sheet" "\$1 == s { on = 1; next } on && /SysTabControl32/ { print \$1; exit }")
  [ -n "$tab" ] || fail "no tab control"
  ctl select $tab 1 >/dev/null
  # The bar dragged by its strip from beside the frame to the right: down at (40, 5), up at
  # (190, 155) of its client area.
  bar=$(ctl find AfxControlBar)
  ctl send $bar 0x201 0 $((5 * 65536 + 40)) >/dev/null
  ctl send $bar 0x202 0 $((155 * 65536 + 190)) >/dev/null
  sleep 1
  import -window root "$1"
  ctl list > "$2"
  kill $scanner
' sh "$shot" "$work/windows"
grep -q "AfxControlBar" "$work/windows" || { echo "FAIL: no option bar"; exit 1; }
colours=$(identify -format %k "$shot")
echo "screenshot colours: $colours ($shot)"
test "$colours" -gt 10
