#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds kova and its demo ROM set, and starts the game.
# Arguments are passed to the game (-k for keyboard play, -m for mouse play).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

kova_install_dependencies
kova_build release

# The game reads KOVA.BXP, KOVA.EXP and KOVA.CCE, which the build puts beside it.
exec build/release/kova.exe "$@"
