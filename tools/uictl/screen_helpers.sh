# Shell functions for the screen tests, which drive programs on a virtual X server: ui-ctl on the
# model, xdotool on the X windows. Source it inside the server's shell:
#   . "$ULBREK_SOURCE/tools/uictl/screen_helpers.sh"

ctl() { ULBREK_UI=headless "$ULBREK_TOOLS/ui-ctl" "$@"; }
# Ends the test: the reason, then every window of the root.
fail() {
  echo "FAIL: $*" >&2
  ctl list >&2 || true
  exit 1
}
# Prints the first window of CLASS [TITLE] once there is one.
wait_window() {
  i=0
  until h=$(ctl find "$@"); do
    i=$((i + 1))
    [ $i -lt 600 ] || fail "no window $*"
    sleep 0.05
  done
  echo "$h"
}
# Prints the X window whose name the pattern matches whole, once it is on the screen.
x_window() {
  i=0
  until w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$w" ]; do
    i=$((i + 1))
    [ $i -lt 600 ] || fail "no X window \"$1\""
    sleep 0.05
  done
  echo "$w"
}
# Waits until no X window of that name is on the screen.
x_gone() {
  i=0
  while xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; do
    i=$((i + 1))
    [ $i -lt 600 ] || fail "\"$1\" stays on the screen"
    sleep 0.05
  done
}
