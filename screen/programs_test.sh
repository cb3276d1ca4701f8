#!/bin/sh
# pelxcfg, VANTUMX and PELX95 on screen: pelxcfg's tabs clicked and turned with Ctrl+Tab, each
# page shot, its sheet the one window on the screen, Enter presses its default button (OK ends
# the program); each program sleeps while idle.
set -eu
. "$ULBREK_SOURCE/tools/uictl/screen_helpers.sh"
own_screen "$@"
mkdir -p "$ULBREK_ROOT/c/PELLIX"
printf '[C]\nPath=c\nType=fixed\n\n[D]\nPath=/\nType=fixed\n' >"$ULBREK_ROOT/drives.ini"
# The program with its database and its pictures, as installed.
cp "$ULBREK_BIN/pelxcfg" "$ULBREK_BIN/QTXMACRO.DEF" "$ULBREK_BIN/pelxcfg_logo.bmp" "$ULBREK_BIN/pellix_about.bmp" \
  "$ULBREK_BIN/pellix_edge.bmp" "$ULBREK_ROOT/c/PELLIX/"

cd "$ULBREK_ROOT/c/PELLIX"
ULBREK_UI=fltk ./pelxcfg >"$work/pelxcfg.log" 2>&1 & pid=$!
name="Pellix v4.35 Configuration"
window "$name" >/dev/null
wait_focus "$name"
shot "$name" pelxcfg_page_1
# Its sheet is the one window on the screen: no blank frame behind it.
viewable() {
  for id in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
    xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && echo "$id"
  done
}
[ "$(viewable | wc -l)" -eq 1 ] || fail "pelxcfg shows $(viewable | wc -l) windows"
permille=$(idle_permille $pid)
echo "pelxcfg idle: $permille per mille of a core over 5 s"
[ "$permille" -lt 20 ] || fail "pelxcfg uses $permille per mille of a core while idle"
look "$name" "$work/page.png"
# The second tab: the tab row lies at the top of the tab control.
xdotool mousemove $((X + 80)) $((Y + 16)) click 1
changed "$name" "$work/page.png" || fail "a click on the second tab did not switch pelxcfg's page"
shot "$name" pelxcfg_page_2
n=3
while [ $n -le 5 ]; do
  xdotool key ctrl+Tab
  changed "$name" "$work/page.png" || fail "Ctrl+Tab did not turn pelxcfg's page $n"
  shot "$name" "pelxcfg_page_$n"
  n=$((n + 1))
done
# Enter presses OK, the default button: the program ends.
xdotool key Return
poll ended $pid || fail "Enter did not press pelxcfg's OK"

# VANTUMX and PELX95 idle, each started in its folder (where its driver lies) on a fresh root
# (the host as D:), with no error.
export ULBREK_ROOT="$work/fresh"
cd "$ULBREK_BIN"
for p in VANTUMX PELX95; do
  ULBREK_UI=fltk "./$p" >"$work/$p.log" 2>&1 & pid=$!
  # Started once its tray icon is on the screen.
  window Tray >/dev/null
  kill -0 $pid 2>/dev/null || fail "$p ended at start"
  screen_shot "$(echo $p | tr A-Z a-z)_start"
  ! ctl list | grep -E '"(Fatal error|Critical error|Unable to|ERROR|Cannot|cannot)' || fail "$p showed an error"
  permille=$(idle_permille $pid)
  echo "$p idle: $permille per mille of a core over 5 s"
  [ "$permille" -lt 20 ] || fail "$p uses $permille per mille of a core while idle"
  kill $pid
  wait $pid 2>/dev/null || true
done
echo "screenshots in $shots"
