#!/bin/sh
# QTX95 on screen, driven with real keys and clicks: the infection question comes on top of the
# scan window with the keyboard, Enter presses its default button, the progress bar's fill grows
# during the scan, Esc in the main window leaves the program running, a click on the second tab
# of the scanning options switches the page, the program sleeps while idle; a screenshot of
# each dialog.
set -eu
. "$ULBREK_SOURCE/tools/uictl/screen_helpers.sh"
own_screen "$@"

# Two folders of a few thousand files (sparse: large, but nothing on the disk), each ending in a
# test virus. The scan stops at each virus to ask.
for d in A B; do
  mkdir -p "$work/tree/$d"
  i=0
  while [ $i -lt 1500 ]; do
    truncate -s 300K "$work/tree/$d/F$i.COM"
    i=$((i + 1))
  done
  printf '%s' 'X5O!P%@AP[4\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*' >"$work/tree/$d/ZZ.COM"
done
mkdir -p "$ULBREK_ROOT/c" "$ULBREK_ROOT/registry"
printf '[C]\nPath=c\nType=fixed\n\n[D]\nPath=/\nType=fixed\n\n[E]\nPath=%s\nType=fixed\n' "$work/tree" >"$ULBREK_ROOT/drives.ini"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\ULBREK\\QTX]\r\n"ScanOptNBool"="0010000011"\r\n\r\n' >"$ULBREK_ROOT/registry/HKCU.reg"

ULBREK_UI=fltk "$ULBREK_BIN/QTX95" E: /N /BS- >"$work/qtx.log" 2>&1 & pid=$!
main="Ulbrek QTX for Windows 95"
question="Possible virus found"
scanning="Scanning for viruses"
window "$main" >/dev/null

# The progress bar: its drawn fill (the bar's blue) while each question waits, moved aside as
# a user would.
fill() {
  xdotool windowmove "$(window "$question")" 700 600
  still "" "$work/now.png"
  geometry "$scanning"
  pixels "$work/now.png" "#0000FF" "${WIDTH}x${HEIGHT}+$X+$Y"
}
window "$question" >/dev/null
wait_focus "$question"
above "$question" "$scanning" || fail "the question lies under the scan window"
shot "$question" qtx95_virus_found
shot "$scanning" qtx95_scanning
first=$(fill)
wait_focus "$question"
xdotool key Return
gone "$question"
window "$question" >/dev/null
wait_focus "$question"
# The bar is redrawn on the scan window's timer: looked at until it shows the later count.
grew() { second=$(fill); [ "$second" -gt "$first" ]; }
limit=40
poll grew || fail "the progress bar's fill did not grow ($first, then $second)"
limit=
wait_focus "$question"
echo "progress fill at the two questions: $first, $second pixels"
xdotool key Return
gone "$question"
results=$(window "Scanning results")
wait_focus "Scanning results"
shot "Scanning results" qtx95_scan_results
xdotool key Return
gone "Scanning results"
wait_focus "$scanning"
shot "$scanning" qtx95_scan_done
# Esc is Cancel in the scan window (the scan is over: it closes, and the scan of the command
# line ends the program).
xdotool key Escape
gone "$scanning"
poll ended $pid || fail "QTX95 still runs after its command-line scan"

# Started by the user: Esc in the main window does nothing (once its start-up picture is gone).
ULBREK_UI=fltk "$ULBREK_BIN/QTX95" >"$work/qtx.log" 2>&1 & pid=$!
window QTX95 >/dev/null
limit=600
gone QTX95
limit=
geometry "$main"
xdotool mousemove $((X + WIDTH - 30)) $((Y + HEIGHT / 2)) click 1
wait_focus "$main"
xdotool key Escape
shot "$main" qtx95_main
kill -0 $pid 2>/dev/null || fail "QTX95 ended on Esc"

permille=$(idle_permille $pid)
echo "QTX95 idle: $permille per mille of a core over 5 s"
[ "$permille" -lt 20 ] || fail "QTX95 uses $permille per mille of a core while idle"

# The dialogs of the menus, each shot and closed with Esc. The scanning options: a click on
# the second tab shows the second page.
frame=$(ctl find QtxntClass "$main")
dialog() {  # command id, window name, shot name
  ctl command "$frame" "$1" >/dev/null
  window "$2" >/dev/null
  wait_focus "$2"
  shot "$2" "$3"
}
dialog 32779 "Scanning options" qtx95_options_1
look "Scanning options" "$work/page.png"
# The second tab, clicked: its page replaces the first (the page area changes on screen). The
# five tabs take two rows; the first four, the selected tab's row, lie by the page.
xdotool mousemove $((X + 100)) $((Y + 32)) click 1
changed "Scanning options" "$work/page.png" || fail "a click on the second tab did not switch the page"
shot "Scanning options" qtx95_options_2
# Ctrl+Tab turns to the next page, Ctrl+PgDn as well.
xdotool key ctrl+Tab
changed "Scanning options" "$work/page.png" || fail "Ctrl+Tab did not turn the page"
shot "Scanning options" qtx95_options_3
xdotool key ctrl+Next
changed "Scanning options" "$work/page.png" || fail "Ctrl+PgDn did not turn the page"
shot "Scanning options" qtx95_options_4
xdotool key ctrl+Next
changed "Scanning options" "$work/page.png" || fail "Ctrl+PgDn did not turn to the last page"
shot "Scanning options" qtx95_options_5
xdotool key Escape
gone "Scanning options"

for d in "32798 Save scanning options as style qtx95_save_style" "32777 Edit styles qtx95_styles"; do
  id=${d%% *} rest=${d#* }
  name=${rest% *} file=${rest##* }
  dialog "$id" "$name" "$file"
  xdotool key Escape
  gone "$name"
done
echo "screenshots in $shots"
