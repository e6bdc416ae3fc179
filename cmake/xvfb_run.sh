#!/bin/sh
# xvfb_run.sh [--screen WIDTHxHEIGHTxDEPTH] COMMAND...: runs the command under an X server of
# its own, 1280 x 1024 x 24 unless --screen gives another size.
# Xvfb picks a free display number itself (-displayfd) and says which once it is ready, so
# tests started side by side never share a server or take one another's.
# -noreset: the server stays up when its last client leaves, for the next to connect.
set -u
screen=1280x1024x24
if [ "${1:-}" = "--screen" ]; then
  screen=$2
  shift 2
fi
directory=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$directory/display" \
  2>"$directory/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$directory"' EXIT
tries=0
until grep -q '^[0-9]' "$directory/display" 2>/dev/null; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$server" 2>/dev/null; then
    echo "xvfb_run.sh: Xvfb did not start" >&2
    cat "$directory/log" >&2
    exit 1
  fi
  sleep 0.05
done
DISPLAY=":$(head -n 1 "$directory/display")" "$@"
