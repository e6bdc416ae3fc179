#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds kova and its ROM sets, and starts the mahjong
# game. Arguments are passed to the game (-k for keyboard play, -m for mouse play). The
# Shisen-sho solitaire plays with build/release/kova.exe.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

kova_install_dependencies
kova_build release

# kova.exe reads KOVA.BXP, KOVA.EXP and KOVA.CCE from its own directory: the build puts the
# mahjong game's set into build/release/mahjong/ beside a copy of it.
exec build/release/mahjong/kova.exe "$@"
