#!/bin/sh
# QTX95 binds qtxmsg.so and qtxlw32.so at start: when either cannot be loaded or attached, the
# program does not start. A copy of a library found first (through the loader's search path)
# stands in for the one the build made.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ULBREK_ROOT=$work/root
ULBREK_UI=headless
export ULBREK_ROOT ULBREK_UI
mkdir -p "$work/root" "$work/broken" "$work/alone" "$work/whole"
fail=0

# Starts QTX95 with that library folder first; the exit code, or "window" when it opened one.
start() {
  LD_LIBRARY_PATH=$1 "$ULBREK_BIN/QTX95" 2>"$work/err" & pid=$!
  i=0
  while kill -0 $pid 2>/dev/null; do
    if "$ULBREK_TOOLS/ui-ctl" find QtxntClass >/dev/null 2>&1; then
      "$ULBREK_TOOLS/ui-ctl" close "$("$ULBREK_TOOLS/ui-ctl" find QtxntClass)" >/dev/null
      wait $pid
      echo window
      return
    fi
    i=$((i + 1)); [ $i -lt 400 ] || { kill $pid; echo hung; return; }
    sleep 0.05
  done
  wait $pid
  echo $?
}

expect() {
  if [ "$2" = "$3" ]; then echo "ok: $1 ($3)"; else echo "FAIL: $1: got $3, want $2"; cat "$work/err"; fail=1; fi
}

: >"$work/broken/qtxmsg.so"
expect "qtxmsg.so that cannot be loaded" 127 "$(start "$work/broken")"
cp "$ULBREK_BIN/qtxlw32.so" "$work/alone/"
expect "qtxlw32.so whose attach fails (no QTXLW16.DLL beside it)" 66 "$(start "$work/alone")"
cp "$ULBREK_BIN/qtxlw32.so" "$ULBREK_BIN/QTXLW16.DLL" "$work/whole/"
expect "both libraries in order" window "$(start "$work/whole")"
exit $fail
