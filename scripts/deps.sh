#!/usr/bin/env bash
# Installs the Debian 12 packages that kova needs to build, test and run, if any is missing.
# Sourced by run.sh and test.sh; runs apt-get as root or through sudo.
set -euo pipefail

KOVA_PACKAGES=(
  g++ cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  libpng-dev libsndfile1-dev libsoxr-dev zlib1g-dev libcli11-dev libedit-dev
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev fonts-wqy-microhei
  sdcc z80dasm
  # The mahjong game's spoken calls are made at build time.
  espeak-ng
  clang libclang-rt-14-dev clang-format clang-tidy valgrind
  xvfb xauth xdotool x11-apps x11-utils
  # The desktop tests: a window manager for placement and focus, a face without Chinese.
  openbox fonts-dejavu-core
  # SDL draws its X11 message boxes with core fonts; without them no box can be shown.
  xfonts-base
  # The Windows build: the cross compiler, GoogleTest's sources and zlib for it, and wine.
  g++-mingw-w64-x86-64 googletest libz-mingw-w64-dev wine wine64
  # kova.exe's end-to-end tests under wine are a Python script; it also serves the web build.
  python3
  # The libretro core's test in Debian's RetroArch (1.14).
  retroarch
  # The web build and its tests in the browser (puppeteer-core comes from npm:
  # kova_web_test_setup).
  emscripten node-acorn chromium
)

kova_missing_packages() {
  local missing=()
  local package
  for package in "${KOVA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  echo "${missing[@]:-}"
}

kova_install_dependencies() {
  local missing
  missing=$(kova_missing_packages)
  [ -z "$missing" ] && return 0
  kova_apt_install "$missing"
}

# kova_apt_install "PACKAGE..."
kova_apt_install() {
  local missing=$1
  echo "Installing: $missing"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "These Debian packages are missing and there is no sudo to install them: $missing" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  # shellcheck disable=SC2086
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}

# npm's puppeteer-core for the browser tests, as tests/web/package-lock.json pins it.
kova_web_test_setup() {
  # Node.js comes with emscripten; where it came without npm (Debian's own nodejs), Debian's
  # npm package adds it.
  if ! command -v npm >/dev/null; then kova_apt_install npm; fi
  if [ ! -f tests/web/node_modules/.package-lock.json ] ||
    [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
    (cd tests/web && npm ci --no-audit --no-fund)
  fi
}

kova_jobs() {
  nproc 2>/dev/null || echo 2
}

# kova_build PRESET [TARGET...]: configure once, then build.
kova_build() {
  local preset=$1
  shift
  if [ ! -f "build/$preset/build.ninja" ]; then
    cmake --preset "$preset" >/dev/null
  fi
  if [ $# -gt 0 ]; then
    cmake --build "build/$preset" -j "$(kova_jobs)" --target "$@"
  else
    cmake --build "build/$preset" -j "$(kova_jobs)"
  fi
}
