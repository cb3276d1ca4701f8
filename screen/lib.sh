# Shared by the screen tests (sourced, inside the virtual X server). Every wait is bounded.
shots="$PWD/shots"
mkdir -p "$shots"
ctl() { ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" "$@"; }
fail() { echo "FAIL: $*"; import -window root "$shots/failed.png" 2>/dev/null; exit 1; }
# The X window of a top-level window whose name is exactly $1, the largest of that name (a
# program's hidden main window may share it); waits up to 20 s.
window() {
  i=0
  until ids=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null) && [ -n "$ids" ]; do
    i=$((i + 1)); [ $i -lt 400 ] || fail "no window \"$1\""
    sleep 0.05
  done
  best= area=-1
  for id in $ids; do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if [ $((WIDTH * HEIGHT)) -gt $area ]; then area=$((WIDTH * HEIGHT)) best=$id; fi
  done
  echo "$best"
}
gone() {
  i=0
  while xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -lt 200 ] || fail "window \"$1\" still there"
    sleep 0.05
  done
}
# The name of the window with the keyboard focus.
focused() { xdotool getwindowfocus getwindowname 2>/dev/null; }
wait_focus() {
  i=0
  until [ "$(focused)" = "$1" ]; do
    i=$((i + 1)); [ $i -lt 200 ] || fail "the focus is on \"$(focused)\", not \"$1\""
    sleep 0.05
  done
}
# True when the window named $1 lies above the one named $2 (top-level windows, top first).
above() {
  order=$(xwininfo -root -children | sed -n 's/^ *0x[0-9a-f]* "\(.*\)": (.*/\1/p')
  a=$(printf '%s\n' "$order" | grep -nxF "$1" | head -n 1 | cut -d: -f1)
  b=$(printf '%s\n' "$order" | grep -nxF "$2" | head -n 1 | cut -d: -f1)
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ]
}
# A screenshot of one window (its name) into shots/$2.png.
shot() {
  sleep 0.4
  eval "$(xdotool getwindowgeometry --shell "$(window "$1")")"
  import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$shots/$2.png"
}
# Pixels of colour $2 in the rectangle $3 (WxH+X+Y) of screenshot $1.
pixels() {
  convert "$1" -crop "$3" +repage -fill black +opaque "$2" -fill white -opaque "$2" -format "%[fx:round(mean*w*h)]" info:
}
# CPU time a process used over 5 s, in per mille of one core.
idle_permille() {
  hz=$(getconf CLK_TCK)
  a=$(awk '{print $14 + $15}' "/proc/$1/stat")
  sleep 5
  b=$(awk '{print $14 + $15}' "/proc/$1/stat")
  echo $(( (b - a) * 1000 / (5 * hz) ))
}
