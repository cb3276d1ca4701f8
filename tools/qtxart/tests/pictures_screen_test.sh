#!/bin/sh
# On screen (a virtual X server): QTX95's windows show our pictures, found pixel for pixel in
# screenshots: the start-up picture, the logo, the scan button greyed and then up, a drive button
# of every drive type, a pressed one after a click, and the About picture. The shots stay in the
# test's folder.
set -eu
work=$(mktemp -d)
ULBREK_ROOT=$work/root
export ULBREK_ROOT
trap 'rm -rf "$work"' EXIT
# One drive of each type: A: a diskette, C: and D: (the host's files, where the programs are)
# fixed disks, E: a CD-ROM, F: the network.
mkdir -p "$ULBREK_ROOT/a" "$ULBREK_ROOT/c" "$ULBREK_ROOT/e" "$ULBREK_ROOT/f"
printf '[A]\nPath=a\nType=removable\n[C]\nPath=c\nType=fixed\n[D]\nPath=/\nType=fixed\n[E]\nPath=e\nType=cdrom\n[F]\nPath=f\nType=remote\n' \
  >"$ULBREK_ROOT/drives.ini"
export SHOTS="$PWD" WORK="$work"

sh "$ULBREK_SOURCE/tools/uictl/xvfb.sh" -s "-screen 0 800x600x24" sh -eu -c '
  . "$ULBREK_SOURCE/tools/uictl/screen_helpers.sh"
  # Where the picture file lies in the shot, best place first found on both at a smaller scale:
  # prints "X Y DIFFERING-PIXELS PIXELS".
  find_picture() {
    t=$(mktemp -d)
    w=$(identify -format %w "$2")
    h=$(identify -format %h "$2")
    scale=4
    [ $((w * h)) -ge 10000 ] || scale=2
    convert "$1" -scale $((100 / scale))% "$t/shot.png"
    convert "$2" -scale $((100 / scale))% "$t/picture.png"
    at=$(compare -metric RMSE -dissimilarity-threshold 1 -subimage-search "$t/shot.png" "$t/picture.png" null: 2>&1 | tail -n 1 || true)
    at=${at##* }
    x=$((${at%,*} * scale - 2 * scale))
    y=$((${at#*,} * scale - 2 * scale))
    [ $x -ge 0 ] || x=0
    [ $y -ge 0 ] || y=0
    convert "$1" -crop "$((w + 4 * scale))x$((h + 4 * scale))+$x+$y" +repage "$t/near.png"
    at=$(compare -metric RMSE -dissimilarity-threshold 1 -subimage-search "$t/near.png" "$2" null: 2>&1 | tail -n 1 || true)
    at=${at##* }
    x=$((x + ${at%,*}))
    y=$((y + ${at#*,}))
    convert "$1" -crop "${w}x${h}+$x+$y" +repage "$t/here.png"
    differ=$(compare -metric AE -fuzz 3% "$t/here.png" "$2" null: 2>&1 || true)
    rm -rf "$t"
    echo "$x $y $differ $((w * h))"
  }
  # Whether the picture appears in the shot: at most a tenth of its pixels differ (the texts a
  # program sets over it).
  shows() {
    set -- "$1" "$2" $(find_picture "$1" "$ULBREK_BIN/$2")
    echo "$2: at $3,$4, $5 of $6 pixels differ"
    [ $(($5 * 10)) -lt "$6" ] || fail "$2 is not on the screen"
  }
  main="Ulbrek QTX for Windows 95"
  ULBREK_UI=fltk "$ULBREK_BIN/QTX95" & scanner=$!
  window "$main" >/dev/null
  window QTX95 >/dev/null
  screen_shot qtx95_startup_picture
  shows "$SHOTS/qtx95_startup_picture.png" startup.bmp
  # The start-up box goes after five seconds.
  limit=600
  gone QTX95
  limit=
  shot "$main" qtx95_pictures
  for picture in logo.bmp scan_disabled.bmp drive_removable_up.bmp drive_fixed_up.bmp drive_cdrom_up.bmp \
                 drive_network_up.bmp; do
    shows "$SHOTS/qtx95_pictures.png" $picture
  done
  # A click on the C: button presses it, and the scan button comes up.
  set -- $(find_picture "$SHOTS/qtx95_pictures.png" "$ULBREK_BIN/drive_fixed_up.bmp")
  cp "$SHOTS/qtx95_pictures.png" "$WORK/look.png"
  click_at "$main" $(($1 + 25)) $(($2 + 10))
  changed "$main" "$WORK/look.png" || fail "the click on C: changed nothing"
  shot "$main" qtx95_pictures_pressed
  shows "$SHOTS/qtx95_pictures_pressed.png" drive_fixed_down.bmp
  shows "$SHOTS/qtx95_pictures_pressed.png" scan_up.bmp
  # The About box.
  ctl command "$(model QtxntClass "$main")" 32787
  window "About Ulbrek QTX" >/dev/null
  screen_shot qtx95_about_picture
  shows "$SHOTS/qtx95_about_picture.png" about.bmp
  kill $scanner
'
