#!/bin/sh
# The demo's tour, unattended: every dialog is printed and answered, and the program ends well.
set -eu
ULBREK_ROOT=$(mktemp -d)
export ULBREK_ROOT
trap 'rm -rf "$ULBREK_ROOT"' EXIT
out=$(ULBREK_UI=auto "$ULBREK_TOOLS/ui-demo" --tour)
for title in "Every control" "Scanning options" "Main thread dialog" "Worker thread dialog" "UiDemo"; do
  printf '%s\n' "$out" | grep -qx "== $title" || { echo "missing dialog: $title"; printf '%s\n' "$out"; exit 1; }
done
# The texts of the controls come with their states, and each dialog gets its answer.
printf '%s\n' "$out" | grep -qx '   \[x\] Subfolders'
printf '%s\n' "$out" | grep -qx '   - C:\\DEMO.COM none'
test "$(printf '%s\n' "$out" | grep -c '^-> OK$')" -eq 5
