#!/bin/sh
# QTX95 over a user hive that cannot be read whole (UTF-16, over-sized, cut short): the file is
# kept byte for byte beside itself, a message box tells the user, and the program runs on its
# defaults and ends normally when closed (an unattended scan ends with status 2). A hive with a
# line it cannot read keeps that line.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ULBREK_UI=headless
export ULBREK_UI
ctl="$ULBREK_TOOLS/ui-ctl"
fail=0
bad() { echo "FAIL: $*"; fail=1; }

hive_text='REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\ULBREK\\QTX]\r\n"ScanOptNBool"="0111010011"\r\n"Count"=dword:zz\r\n\r\n'

# Waits (at most 10 s) until a window list line matches the pattern; prints the line.
wait_for() {
  i=0
  while [ $i -lt 200 ]; do
    line=$("$ctl" list 2>/dev/null | grep -m1 -- "$1") && { echo "$line"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    i=$((i + 1))
    sleep 0.05
  done
  return 1
}

# Runs QTX95 on the root; answers the message box when told to; closes the main window; checks
# that the program ends by itself with status 0.
run() {
  root=$1 told=$2
  ULBREK_ROOT=$root "$ULBREK_BIN/QTX95" >"$root.out" 2>&1 & pid=$!
  export ULBREK_ROOT="$root"
  if [ "$told" = yes ]; then
    box=$(wait_for 'Static .*cannot be read whole') || { bad "$root: no message box"; kill $pid; return; }
    echo "$box" | grep -q "kept as $root/registry/HKCU.reg.damaged" || bad "$root: the box does not name the kept file: $box"
    ok=$("$ctl" list | grep -m1 'Button id=1 "OK"' | awk '{print $1}')
    "$ctl" click "$ok" >/dev/null
  fi
  frame=$(wait_for '^0x[0-9A-F]* QtxntClass') || { bad "$root: no main window"; kill $pid; return; }
  "$ctl" close "$(echo "$frame" | awk '{print $1}')" >/dev/null
  i=0
  while kill -0 $pid 2>/dev/null && [ $i -lt 200 ]; do i=$((i + 1)); sleep 0.05; done
  if kill -0 $pid 2>/dev/null; then bad "$root: the program did not end"; kill $pid; return; fi
  wait $pid
  status=$?
  [ $status -eq 0 ] || bad "$root: exit status $status"
}

for kind in utf16 oversized cut; do
  root="$work/$kind"
  mkdir -p "$root/registry"
  case $kind in
    utf16) printf "$hive_text" | iconv -f latin1 -t utf-16 >"$root/registry/HKCU.reg" ;;
    oversized) { printf "$hive_text"; head -c 17000000 /dev/zero | tr '\0' ';'; printf '\r\n'; } >"$root/registry/HKCU.reg" ;;
    cut) printf "$hive_text" | head -c 70 >"$root/registry/HKCU.reg" ;;
  esac
  cp "$root/registry/HKCU.reg" "$work/$kind.original"
  run "$root" yes
  cmp -s "$work/$kind.original" "$root/registry/HKCU.reg.damaged" || bad "$kind: the kept file differs from the original"
  ! grep -q 0111010011 "$root/registry/HKCU.reg" 2>/dev/null || bad "$kind: the new hive holds the old values"
  [ $fail -eq 0 ] && echo "ok: $kind hive kept, user told, program ended"
done

# An unattended command-line scan cannot ask anyone: it ends with status 2 and the notice on
# standard error, the file kept all the same.
root="$work/unattended"
mkdir -p "$root/registry"
printf "$hive_text" | iconv -f latin1 -t utf-16 >"$root/registry/HKCU.reg"
cp "$root/registry/HKCU.reg" "$work/unattended.original"
ULBREK_ROOT=$root ULBREK_UI=auto timeout 60 "$ULBREK_BIN/QTX95" 'C:\' /N /BS- >"$root.out" 2>"$root.err"
status=$?
[ $status -eq 2 ] || bad "unattended: exit status $status, not 2"
grep -q '^QTX95: The settings file .*cannot be read whole' "$root.err" || { cat "$root.err"; bad "unattended: not told on standard error"; }
cmp -s "$work/unattended.original" "$root/registry/HKCU.reg.damaged" || bad "unattended: the kept file differs from the original"
[ $fail -eq 0 ] && echo "ok: an unattended scan ends with status 2 and says why"

root="$work/badline"
mkdir -p "$root/registry"
printf "$hive_text" >"$root/registry/HKCU.reg"
run "$root" no
grep -q '^"Count"=dword:zz' "$root/registry/HKCU.reg" || bad "the line not understood was not kept"
grep -q '^"ScanOptNBool"="0111010011' "$root/registry/HKCU.reg" || bad "the stored options were lost"
[ -e "$root/registry/HKCU.reg.damaged" ] && bad "a whole hive was set aside"
grep -q 'cannot be read whole' "$root.out" && bad "a whole hive was reported as damaged"
[ $fail -eq 0 ] && echo "ok: a line not understood is kept"
exit $fail
