#!/usr/bin/env bash
# Builds the web build (after the release build, whose tools make the demo ROM set) and
# serves build/web on 127.0.0.1 for a browser: scripts/serve-web.sh [PORT], default 8080.
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8080}"
if [[ ! "$port" =~ ^[0-9]+$ ]] || (( port < 1 || port > 65535 )); then
  echo "usage: scripts/serve-web.sh [PORT]" >&2
  exit 2
fi
cmake --preset release >/dev/null
cmake --build build/release -j8
cmake --preset web >/dev/null
cmake --build build/web -j8
echo "kova in the browser: http://127.0.0.1:${port}/ (keyboard play: http://127.0.0.1:${port}/?k)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
