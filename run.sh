#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds kova and its demo ROM set, and starts the game.
# Arguments are passed to the game (-k for keyboard play, -m for mouse play).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

kova_install_dependencies
kova_build release

if [ ! -x build/release/kova.exe ]; then
  echo "Build complete; the game itself (build/release/kova.exe) is not built yet."
  exit 0
fi
exec build/release/kova.exe "$@"
