#!/bin/bash
# scripts/scan over trees as Linux has them: links back into the tree, out to /proc and /, names
# without ASCII letters, dot-files in dot-folders, what a user without rights cannot read, a
# damaged database and a report that cannot be written whole. Each run ends by itself, finds
# every planted test file exactly once and names what it left out.
set -u
script=$1
program=$2
work=$(mktemp -d)
chmod 755 "$work"
mounted=
trap '[ -n "$mounted" ] && umount "$mounted"; chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export ULBREK_SCAN_PROGRAM="$program"
plant() {
  mkdir -p "$(dirname "$1")"
  printf '%s' 'X5O!P%@AP[4\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*' >"$1"
}
# scan CASE PATH...: the report in $work/CASE.out, standard error in $work/CASE.err, status in rc.
scan() {
  local name=$1
  shift
  timeout 120 "$script" "$@" >"$work/$name.out" 2>"$work/$name.err"
  rc=$?
  [ $rc -ne 124 ] || fail "$name: the scan did not end"
}
# expect_once CASE LINE...: each report line exactly once.
expect_once() {
  local name=$1 line n
  shift
  for line in "$@"; do
    n=$(grep -cxF -- "$line" "$work/$name.out")
    [ "$n" -eq 1 ] || { cat "$work/$name.out" >&2; fail "$name: '$line' found $n times, not once"; }
  done
}
expect_infections() {
  grep -q "^	Number of infections\.*: *$2\$" "$work/$1.out" || { cat "$work/$1.out" >&2; fail "$1: not $2 infections"; }
}

# Links to the folder itself, to its parent, out of the tree and to the host's kernel folders.
t=$work/links
plant "$t/a.com"
plant "$t/sub/b.com"
plant "$t/build/c.com"
ln -s . "$t/sub/loop"
ln -s .. "$t/sub/up"
ln -s .. "$t/build/Debug+Asserts"
ln -s .. "$t/build/Release"
ln -s /proc "$t/proc"
ln -s / "$t/root"
ln -s ../a.com "$t/sub/again.com"
# The tree mounted inside itself: no link, the same file system, a folder met again.
skipped=7
mkdir "$t/build/again"
if mount --bind "$t" "$t/build/again" 2>/dev/null; then
  mounted=$t/build/again
  skipped=8
else
  echo "links: a tree mounted inside itself not tried (no mount here)"
fi
scan links "$t"
[ -n "$mounted" ] && umount "$mounted" && mounted=
[ $rc -eq 1 ] || { cat "$work/links.err" >&2; fail "links: exit status $rc, not 1"; }
expect_infections links 3
expect_once links '*** E:\A.COM -> AV-Test-File' '*** E:\build\C.COM -> AV-Test-File' '*** E:\sub\B.COM -> AV-Test-File' \
  '** Note! Directory E:\sub\loop is a link and was not scanned!' \
  '** Note! Directory E:\sub\up is a link and was not scanned!' \
  '** Note! Directory E:\build\Debug+Asserts is a link and was not scanned!' \
  '** Note! Directory E:\build\Release is a link and was not scanned!' \
  '** Note! Directory E:\proc is a link and was not scanned!' \
  '** Note! Directory E:\root is a link and was not scanned!'
[ "$skipped" -eq 7 ] || expect_once links '** Note! Directory E:\build\again leads back to a folder being scanned and was not scanned!'
grep -q "^	Number of files and folders not scanned\.*: *$skipped\$" "$work/links.out" || fail "links: the skipped are not counted"
grep -q "$skipped files or folders were not scanned" "$work/links.err" || fail "links: the script does not say that some were skipped"
grep -qxF '*** E:\A.COM -> AV-Test-File' "$work/links.err" || fail "links: the infection is not told as it is found"

# On a terminal the scan tells its progress as it goes.
if command -v script >/dev/null; then
  script -qec "'$script' '$t'" /dev/null >"$work/tty.out" 2>&1
  grep -q "files, E:" "$work/tty.out" || { cat "$work/tty.out" >&2; fail "no progress on a terminal"; }
  grep -q "files, E:" "$work/links.err" && fail "progress told where standard error is no terminal"
fi

# Names an 8.3 name cannot hold, and dot-files in dot-folders.
t=$work/names
for f in "ü.com" "日本.com" "€.exe" " .com" "日本/d.com" "ü/e.com" ".cache/.f.com" ".local/share/g.com" "日本/ü.com"; do
  plant "$t/$f"
done
scan names "$t"
[ $rc -eq 1 ] || fail "names: exit status $rc, not 1"
expect_infections names 9
grep -q "^	Total number of files found\.*: *9\$" "$work/names.out" || fail "names: not every file was found"
expect_once names '*** E:\ü.COM -> AV-Test-File' '*** E:\日本.COM -> AV-Test-File' '*** E:\€.EXE -> AV-Test-File' \
  '*** E:\日本\D.COM -> AV-Test-File' '*** E:\日本\ü.COM -> AV-Test-File' '*** E:\ü\E.COM -> AV-Test-File' \
  '*** E:\.cache\.F.COM -> AV-Test-File' '*** E:\.local\share\G.COM -> AV-Test-File'
[ "$(grep -c '^\*\*\* E:\\[^\\]*COM -> AV-Test-File$' "$work/names.out")" -eq 3 ] || fail "names: the file named ' .com' is not found once"

# What a user without rights cannot read is named; a path that is no folder or file is an error.
t=$work/rights
plant "$t/ok.com"
plant "$t/secret.com"
plant "$t/locked/h.com"
chmod 000 "$t/secret.com" "$t/locked"
mkfifo "$work/fifo"
if setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
  as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/tmp "$@"; }
  as_nobody timeout 120 "$script" "$t" >"$work/rights.out" 2>"$work/rights.err"
  rc=$?
  [ $rc -eq 1 ] || { cat "$work/rights.err" >&2; fail "rights: exit status $rc, not 1"; }
  expect_once rights '*** E:\OK.COM -> AV-Test-File' '** Could not open this file: E:\SECRET.COM' \
    '** Note! Directory E:\locked could not be read and was not scanned!'
  as_nobody "$script" "$t/locked" >/dev/null 2>"$work/err"
  [ $? -eq 2 ] && grep -q "cannot be read" "$work/err" || fail "an unreadable folder given as the path is no error"
else
  echo "rights: skipped, no user without rights to run as"
fi
"$script" "$work/fifo" >/dev/null 2>"$work/err"
[ $? -eq 2 ] && grep -q "not a folder or a regular file" "$work/err" || fail "a pipe given as the path is no error"

# Each kind of damage to either database: status 2 within 15 seconds, the file and the reason.
db=$(dirname "$program")
damage() {  # damage KIND FILE: in $work/db-KIND-FILE/bin, beside a copy of the program
  local dir=$work/db-$1-$2/bin
  mkdir -p "$dir"
  cp "$program" "$dir/QTX95"
  cp "$db/QTXBIN.DEF" "$db/QTXMACRO.DEF" "$dir/"
  local f=$dir/$2 size
  size=$(stat -c %s "$f")
  case $1 in
    missing) rm "$f" ;;
    empty) : >"$f" ;;
    truncated) truncate -s $((size / 2)) "$f" ;;
    flipped)  # inside the records of the signatures, in the header of the macros
      local at=0
      [ "$2" = QTXBIN.DEF ] && at=$((size * 2 / 3))
      printf '\377' | dd of="$f" bs=1 seek=$at conv=notrunc status=none ;;
    folder) rm "$f" && mkdir "$f" ;;
  esac
}
kinds="missing empty truncated flipped folder"
pids=()
for kind in $kinds; do
  for file in QTXBIN.DEF QTXMACRO.DEF; do
    damage "$kind" "$file"
    (ULBREK_SCAN_PROGRAM="$work/db-$kind-$file/bin/QTX95" timeout 15 "$script" "$t/ok.com" \
       >/dev/null 2>"$work/db-$kind-$file.err"; echo $? >"$work/db-$kind-$file.rc") &
    pids+=($!)
  done
done
wait "${pids[@]}"
for kind in $kinds; do
  for file in QTXBIN.DEF QTXMACRO.DEF; do
    rc=$(cat "$work/db-$kind-$file.rc")
    err=$work/db-$kind-$file.err
    [ "$rc" -eq 2 ] || { cat "$err" >&2; fail "database $file $kind: exit status $rc, not 2 within 15 s"; }
    grep -q "Error in .DEF-file! .*\\\\$file: " "$err" || { cat "$err" >&2; fail "database $file $kind: the file is not named"; }
  done
done

# Damaged settings in an unattended command-line run: status 2 within 15 seconds, with the reason.
root=$work/settings
mkdir -p "$root/registry" "$root/c"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\ULBREK\\QTX]\r\n"ScanOptNBool"="0111' >"$root/registry/HKCU.reg"
printf '[C]\nPath=c\n\n[D]\nPath=/\n\n[E]\nPath=%s\n' "$work/links" >"$root/drives.ini"
ULBREK_ROOT=$root ULBREK_UI=auto timeout 15 "$program" E: /N /BS- >/dev/null 2>"$work/settings.err"
rc=$?
[ $rc -eq 2 ] && grep -q "^QTX95: The settings file .*HKCU.reg cannot be read whole" "$work/settings.err" ||
  { cat "$work/settings.err" >&2; fail "damaged settings: exit status $rc, or no reason told"; }

# A report that cannot be written whole (the host refuses to let the file grow).
t=$work/many
for i in $(seq 1 60); do plant "$t/infected$i.com"; done
# Standard error goes through a pipe, so the limit does not cut what is told there.
(trap '' XFSZ; ulimit -f 2; timeout 60 "$script" "$t" 2>&1 >/dev/null; echo $? >"$work/full.rc") | cat >"$work/full.err"
[ "$(cat "$work/full.rc")" -eq 2 ] || { cat "$work/full.err" >&2; fail "a report cut short: exit status not 2"; }
grep -q "could not be written whole: the disk is full" "$work/full.err" || fail "a report cut short is not told"
# A second start in the same system root, with no screen to bring the first one forward on.
export ULBREK_ROOT=$work/instance
mkdir -p "$ULBREK_ROOT"
ULBREK_UI=headless "$program" >/dev/null 2>&1 &
first=$!
for i in 1 2 3 4 5 6; do  # until its main window is up
  sleep 1
  ULBREK_UI=headless timeout 5 "$program" >/dev/null 2>"$work/second.err"
  rc=$?
  [ $rc -ne 124 ] && break
done
kill "$first" 2>/dev/null
[ $rc -eq 1 ] && grep -q "QTX95 is already running in this system root" "$work/second.err" ||
  fail "a second start ends without a word (status $rc)"
echo "scan trees: ok"
