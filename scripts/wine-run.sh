#!/usr/bin/env bash
# Runs a Windows program of the cross build under wine, in a wine prefix of the build's own.
#
#   scripts/wine-run.sh [--prefix DIR] PROGRAM.exe [ARGUMENTS...]
#
# The program's exit code is this script's. The prefix (default: $KOVA_WINEPREFIX, else
# build/windows/wineprefix) is made once by `wineboot -i` and marked done by a stamp file;
# concurrent runs wait on a lock while one of them makes it. In the prefix's registry:
#   HKCU\Software\Wine\Direct3D   renderer = no3d  (DirectDraw draws without OpenGL)
#   HKCU\Software\Wine\X11 Driver Managed  = N     (no exit delay without a window manager)
#
# Environment set for the program:
#   WINEPREFIX         the prefix above
#   WINEARCH           win64 (the build is 64-bit only)
#   WINEDEBUG          -all (no wine diagnostics mixed into the program's output)
#   WINEDLLOVERRIDES   mscoree,mshtml= (no .NET or Gecko installation prompts)
#   ALSA_CONFIG_PATH   a configuration whose default device is ALSA's null device, so that
#                      DirectSound opens without a sound card or sound server
#   WINELOADER, WINESERVER  Debian's 64-bit wine loader and server, where installed
# DISPLAY is passed through: programs with windows need an X server (such as Xvfb).
set -euo pipefail

source_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prefix=${KOVA_WINEPREFIX:-$source_root/build/windows/wineprefix}
if [ "${1:-}" = "--prefix" ]; then
  prefix=$2
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [--prefix DIR] PROGRAM.exe [ARGUMENTS...]" >&2
  exit 2
fi
mkdir -p "$(dirname "$prefix")"
prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")

export WINEPREFIX=$prefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export ALSA_CONFIG_PATH=$prefix/alsa-null.conf

wine_loader=wine
if [ -x /usr/lib/wine/wine64 ]; then
  # Debian's `wine` script prefers a 32-bit loader; the build is 64-bit. Processes that wine
  # starts itself use the same loader and server.
  wine_loader=/usr/lib/wine/wine64
  export WINELOADER=$wine_loader
fi
wine_server=wineserver
if [ -x /usr/lib/wine/wineserver64 ]; then
  wine_server=/usr/lib/wine/wineserver64
  export WINESERVER=$wine_server
fi

# Makes the prefix from nothing; its set-up output goes to $prefix.log, shown on failure.
make_prefix() {
  local log=$prefix.log
  rm -rf "$prefix"
  # No display while the prefix is made: wine shows no set-up windows then.
  if ! {
    DISPLAY= "$wine_loader" wineboot -i &&
      DISPLAY= "$wine_loader" reg add 'HKCU\Software\Wine\Direct3D' /v renderer /t REG_SZ \
        /d no3d /f &&
      DISPLAY= "$wine_loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ \
        /d N /f &&
      "$wine_server" -w  # the registry reaches the prefix's files when the server ends
  } >"$log" 2>&1; then
    echo "$0: making the wine prefix $prefix failed; its log $log ends with:" >&2
    tail -n 20 "$log" >&2
    return 1
  fi
  printf 'pcm.!default { type null }\n' >"$ALSA_CONFIG_PATH"
  touch "$prefix/.kova-prefix-ready"
}

if [ ! -f "$prefix/.kova-prefix-ready" ]; then
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -f "$prefix/.kova-prefix-ready" ]; then
    echo "Making the wine prefix $prefix (once per build)" >&2
    make_prefix || exit 1
  fi
  flock -u 9
  exec 9>&-
fi

exec "$wine_loader" "$@"
