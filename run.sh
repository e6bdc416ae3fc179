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
# The game reads KOVA.BXP, KOVA.EXP and KOVA.CCE beside its own executable.
if [ -f build/release/KOVA.BXP ] && [ -f build/release/KOVA.EXP ] && [ -f build/release/KOVA.CCE ]; then
  exec build/release/kova.exe "$@"
fi
# Until the demo ROM set is built, play the system tests' showcase board program instead.
showcase=build/release/tests/system/romset
if [ -f "$showcase/KOVA.BXP" ] && [ -f "$showcase/KOVA.EXP" ] && [ -f "$showcase/KOVA.CCE" ]; then
  echo "The demo ROM set (build/release/KOVA.BXP, KOVA.EXP, KOVA.CCE) is not built yet;"
  echo "starting the showcase test board program instead (Escape held ends it)."
  mkdir -p build/release/showcase
  cp "$showcase/KOVA.BXP" "$showcase/KOVA.EXP" "$showcase/KOVA.CCE" build/release/showcase/
  ln -sf ../kova.exe build/release/showcase/kova.exe
  exec build/release/showcase/kova.exe "$@"
fi
echo "build/release/kova.exe is built, but no ROM set is: build/release/KOVA.BXP, KOVA.EXP" \
  "and KOVA.CCE are missing." >&2
exit 1
