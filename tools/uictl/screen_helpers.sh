# Shell functions for the screen tests, which drive programs on a virtual X server (started by
# xvfb.sh beside this file): ui-ctl on the model, xdotool and ImageMagick on the X windows.
# Source it inside the server's shell:
#   . "$ULBREK_SOURCE/tools/uictl/screen_helpers.sh"
# Screenshots go to $SHOTS (default: shots/ in the test's folder). Every wait is a bounded poll
# on a condition, never a guess at how fast the machine is.

# For a screen test script of its own: runs the script again on a virtual X server of its own,
# there gives it a work folder ($work) with a fresh system root, and at its end stops the
# program it started last ($pid) and removes the folder.
own_screen() {
  if [ -z "${SCREEN_INNER:-}" ]; then
    exec sh "$ULBREK_SOURCE/tools/uictl/xvfb.sh" -s "-screen 0 1280x1024x24" env SCREEN_INNER=1 sh "$0" "$@"
  fi
  work=$(mktemp -d)
  pid=
  trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
  export ULBREK_ROOT="$work/root"
  # The font cache the X libraries keep for the whole process is not ours to free.
  printf 'leak:libfontconfig.so\n' >"$work/lsan.supp"
  export LSAN_OPTIONS="suppressions=$work/lsan.supp"
}
# True once the process has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }

shots=${SHOTS:-$PWD/shots}
mkdir -p "$shots"
ctl() { ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" "$@"; }
# Ends the test: the reason, the screen as it was and every window of the model.
fail() {
  echo "FAIL: $*" >&2
  import -window root "$shots/failed.png" 2>/dev/null || true
  ctl list >&2 || true
  # What the programs said (a test keeps their output in $work/*.log).
  for log in "${work:-/nonexistent}"/*.log; do
    [ -f "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}
# Polls `$@` every 50 ms until it succeeds; false after about $limit tries (default 400, 20 s
# on an idle machine, more under load).
poll() {
  _poll=0
  until "$@"; do
    _poll=$((_poll + 1)); [ $_poll -lt "${limit:-400}" ] || return 1
    sleep 0.05
  done
}
# A window name as a pattern that matches it exactly.
exact() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\\.*^$(){}+?|]/\\&/g')"; }
# The X window of a top-level window whose name is exactly $1, the largest of that name (a
# program's hidden main window may share it).
largest() {
  best=
  area=-1
  for id in $(xdotool search --onlyvisible --name "$(exact "$1")" 2>/dev/null); do
    # A window that went meanwhile is passed over.
    g=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || continue
    size=$(printf '%s\n' "$g" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -sd'*')
    if [ $(($size)) -gt $area ]; then area=$(($size)) best=$id; fi
  done
  [ -n "$best" ]
}
window() {
  poll largest "$1" || fail "no window \"$1\""
  echo "$best"
}
# X, Y, WIDTH and HEIGHT of the window named $1 (the test ends when there is none).
geometry() {
  _id=$(window "$1") || exit 1
  eval "$(xdotool getwindowgeometry --shell "$_id")"
}
shown() { xdotool search --onlyvisible --name "$(exact "$1")" >/dev/null 2>&1; }
absent() { ! shown "$1"; }
gone() { poll absent "$1" || fail "window \"$1\" still there"; }
# The model's top-level window of class $1 and title $2 (any title when left out).
found() { h=$(ctl find "$@"); }
model() {
  poll found "$@" || fail "no window $* in the model"
  echo "$h"
}
# The control of id $2 inside the model's window $1 (its pages included).
item() { ctl item "$1" "$2" || fail "no control $2 in $1"; }
# The name of the window with the keyboard focus.
focused() { xdotool getwindowfocus getwindowname 2>/dev/null; }
has_focus() { [ "$(focused)" = "$1" ]; }
wait_focus() { poll has_focus "$1" || fail "the focus is on \"$(focused)\", not \"$1\""; }
# True when the window named $1 lies above the one named $2 (top-level windows, top first).
above() {
  order=$(xwininfo -root -children | sed -n 's/^ *0x[0-9a-f]* "\(.*\)": (.*/\1/p')
  a=$(printf '%s\n' "$order" | grep -nxF "$1" | head -n 1 | cut -d: -f1)
  b=$(printf '%s\n' "$order" | grep -nxF "$2" | head -n 1 | cut -d: -f1)
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ]
}
# Pixels that differ between two pictures of one size.
differ() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }
# The window named $1 (or the whole screen: "") into the file $2 once it holds still: two looks
# 0.2 s apart alike (at most about 10 s of drawing).
still() {
  _still=0
  while :; do
    if [ -n "$1" ]; then
      geometry "$1"
      import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$2.now.png"
    else
      import -window root "$2.now.png"
    fi
    if [ -f "$2" ] && [ "$(differ "$2" "$2.now.png")" = 0 ]; then break; fi
    mv "$2.now.png" "$2"
    _still=$((_still + 1)); [ $_still -lt 50 ] || break
    sleep 0.2
  done
  rm -f "$2.now.png"
}
# A screenshot of one window (its name) into $shots/$2.png, once it is drawn.
shot() {
  rm -f "$shots/$2.png"
  still "$1" "$shots/$2.png"
}
# The whole screen into $shots/$1.png, once it holds still.
screen_shot() {
  rm -f "$shots/$1.png"
  still "" "$shots/$1.png"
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
# Waits for the window named $1 to come with the keyboard, and shoots it into $shots/$2.png.
opened() {
  window "$1" >/dev/null
  wait_focus "$1"
  shot "$1" "$2"
}
# Esc, as a user closes a dialog once it has the keyboard, and its window named $1 goes.
escape() {
  wait_focus "$1"
  xdotool key Escape
  gone "$1"
}
# A click of button $4 (default the left) at ($2, $3) inside the window named $1.
click_at() {
  geometry "$1"
  xdotool mousemove $((X + $2)) $((Y + $3)) click "${4:-1}"
}
# The look of the window named $1 now, into the file $2.
look() {
  geometry "$1"
  import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$2"
}
# Waits until the window named $1 differs on screen from the look in file $2 (the frame's
# edges and a tab row left out), and puts the new look there; false after about 10 s.
changed() {
  geometry "$1"
  _changed=0
  while :; do
    import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$2.now.png"
    d=$(compare -metric AE -crop "$((WIDTH - 20))x$((HEIGHT - 70))+10+30" "$2" "$2.now.png" null: 2>&1 || true)
    if [ "${d%% *}" -gt 500 ] 2>/dev/null; then
      mv "$2.now.png" "$2"
      return 0
    fi
    rm -f "$2.now.png"
    _changed=$((_changed + 1)); [ $_changed -lt 50 ] || return 1
    sleep 0.2
  done
}
