#!/bin/sh
# Runs a command on a virtual X server of its own and ends the server after it:
#   xvfb.sh [-s "SERVER ARGUMENTS"] COMMAND [ARGUMENT...]
# The server picks a free display itself (-displayfd) and says which: servers started at the
# same moment (parallel tests, other build trees) never race for one number.
set -eu
args="-screen 0 1280x1024x24"
if [ "${1:-}" = -s ]; then
  args=$2
  shift 2
fi
dir=$(mktemp -d)
server=
trap '[ -z "$server" ] || kill "$server" 2>/dev/null || true; rm -rf "$dir"' EXIT
# -noreset: a program that starts just as the last one ended finds the server there, not in the
# middle of its reset.
# shellcheck disable=SC2086
Xvfb -displayfd 3 -nolisten tcp -noreset $args 3>"$dir/display" 2>"$dir/log" & server=$!
i=0
until grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null; do
  if ! kill -0 "$server" 2>/dev/null || [ $i -ge 600 ]; then
    echo "the X server did not start:" >&2
    cat "$dir/log" >&2
    exit 1
  fi
  i=$((i + 1))
  sleep 0.05
done
status=0
DISPLAY=:$(head -n 1 "$dir/display") "$@" || status=$?
exit $status
