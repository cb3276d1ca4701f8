#!/bin/sh
# bench/scan/trees.sh [--all-files] PATH...: for each path, the time of scripts/scan beside the
# time of clamscan -r --cross-fs=no with the bundled test database's signatures converted for it
# (testdb_to_clamav.py), both at low priority, and the files each one counted. By default the
# scanner checks the program types its filter names (as its users run it); --all-files turns
# "Scan all files" on, as clamscan does. Not part of CTest; a run over / takes a while.
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
command -v clamscan >/dev/null || { echo "clamscan is not installed (scripts/setup)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
settings=
if [ "${1:-}" = --all-files ]; then
  shift
  # A user root whose stored options say "Scan all files"; the scan script copies them in.
  mkdir -p "$work/user/registry"
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\ULBREK\\QTX]\n"ScanOptABool"="010010"\n\n' >"$work/user/registry/HKCU.reg"
  settings=--user-settings
fi
python3 "$here/testdb_to_clamav.py" "$repo/data/testdb/testdb.txt" "$work/test.ndb"
# Built once, outside the timing.
(cd "$repo" && cmake --preset default >/dev/null && cmake --build --preset default --target QTX95 testdb_files >/dev/null) ||
  { echo "the build failed" >&2; exit 1; }
export ULBREK_SCAN_PROGRAM="$repo/build/bin/QTX95"
for path in "$@"; do
  start=$(date +%s.%N)
  ULBREK_ROOT=$work/user nice "$repo/scripts/scan" $settings "$path" >"$work/ours.out" 2>"$work/ours.err"
  ours_rc=$?
  mid=$(date +%s.%N)
  nice clamscan -r --cross-fs=no --no-summary=no -d "$work/test.ndb" "$path" >"$work/clam.out" 2>"$work/clam.err"
  clam_rc=$?
  end=$(date +%s.%N)
  found=$(tr -d '\r' <"$work/ours.out" | sed -n 's/^\tTotal number of files found\.*: *//p' | tail -n 1)
  scanned=$(tr -d '\r' <"$work/ours.out" | sed -n 's/^\tNumber of files scanned\.*: *//p' | tail -n 1)
  skipped=$(tr -d '\r' <"$work/ours.out" | sed -n 's/^\tNumber of files and folders not scanned\.*: *//p' | tail -n 1)
  clam_files=$(sed -n 's/^Scanned files: //p' "$work/clam.out")
  python3 - "$path" "$start" "$mid" "$end" "$ours_rc" "$clam_rc" "${found:-?}" "${scanned:-?}" "${skipped:-0}" "${clam_files:-?}" <<'PY'
import sys
path, a, b, c, orc, crc, found, scanned, skipped, clam = sys.argv[1:]
ours, theirs = float(b) - float(a), float(c) - float(b)
print("%s: scripts/scan %.1f s (status %s; %s files found, %s scanned, %s left out) | "
      "clamscan %.1f s (status %s; %s files) | ratio %.2f" % (path, ours, orc, found, scanned, skipped,
                                                             theirs, crc, clam, ours / theirs if theirs else 0))
PY
done
