# Shared by the screen tests (sourced, inside the virtual X server). Every wait is bounded.
shots="$PWD/shots"
mkdir -p "$shots"
ctl() { ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" "$@"; }
fail() { echo "FAIL: $*" >&2; import -window root "$shots/failed.png" 2>/dev/null; exit 1; }
# A window name as a pattern that matches it exactly.
exact() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\\.*^$(){}+?|]/\\&/g')"; }
# The X window of a top-level window whose name is exactly $1, the largest of that name (a
# program's hidden main window may share it); waits up to 20 s.
window() {
  i=0
  best=
  while [ -z "$best" ]; do
    i=$((i + 1)); [ $i -lt 400 ] || fail "no window \"$1\""
    ids=$(xdotool search --onlyvisible --name "$(exact "$1")" 2>/dev/null) || ids=
    area=-1
    for id in $ids; do
      # A window that went meanwhile is passed over.
      g=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || continue
      eval "$g"
      if [ $((WIDTH * HEIGHT)) -gt $area ]; then area=$((WIDTH * HEIGHT)) best=$id; fi
    done
    [ -n "$best" ] || sleep 0.05
  done
  echo "$best"
}
gone() {
  i=0
  while xdotool search --onlyvisible --name "$(exact "$1")" >/dev/null 2>&1; do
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
# The model's top-level window of class $1 and title $2; waits up to 20 s.
model() {
  i=0
  until h=$(ctl find "$1" "$2"); do
    i=$((i + 1)); [ $i -lt 400 ] || fail "no window $1 \"$2\" in the model"
    sleep 0.05
  done
  echo "$h"
}
# The control of id $2 inside the model's window $1 (its pages included).
item() { ctl item "$1" "$2" || fail "no control $2 in $1"; }
# Waits for the window named $1 to come with the keyboard, and shoots it into shots/$2.png.
opened() {
  window "$1" >/dev/null
  wait_focus "$1"
  shot "$1" "$2"
}
# Esc, as a user closes a dialog, and its window named $1 goes.
escape() {
  xdotool key Escape
  gone "$1"
}
# A click at ($2, $3) inside the window named $1.
click_at() {
  eval "$(xdotool getwindowgeometry --shell "$(window "$1")")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click "${4:-1}"
}
# Waits until the window named $1 differs on screen from screenshot $2 (the frame's edges
# left out); the new look lands in $work/now.png.
changed() {
  eval "$(xdotool getwindowgeometry --shell "$(window "$1")")"
  i=0
  while :; do
    sleep 0.2
    import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$work/now.png"
    d=$(compare -metric AE -crop "$((WIDTH - 20))x$((HEIGHT - 30))+10+10" "$2" "$work/now.png" null: 2>&1 || true)
    [ "${d%% *}" -gt 300 ] 2>/dev/null && return 0
    i=$((i + 1)); [ $i -lt 50 ] || return 1
  done
}
# The look of the window named $1 now, into $work/$2.png.
look() {
  eval "$(xdotool getwindowgeometry --shell "$(window "$1")")"
  import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$work/$2.png"
}
