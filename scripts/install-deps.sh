#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Brevin need.
# Run as root (or with sudo available). Safe to run again.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-format git
  # Qt 6: widgets, the designer-form compiler, the embedded browser
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libgl-dev libxkbcommon-dev
  # fontconfig, which brevin-render loads early (src/platform/fontwarmup.cpp)
  libfontconfig-dev
  # image codecs
  libpng-dev zlib1g-dev libjpeg62-turbo-dev libgif-dev libwebp-dev libavif-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the fuzz build (scripts/fuzz.sh): clang, its libFuzzer and sanitizer runtimes, and
  # llvm-symbolizer for readable crash reports
  clang libclang-rt-14-dev llvm
  # fonts the projects name ("Arial", "Tahoma", ... resolve through fontconfig)
  fonts-liberation2 fonts-dejavu-core fontconfig
  # a display for the desktop program on a headless machine, and a browser for page tests
  xvfb xauth chromium
  # an independent decoder for checking the written image files in tests
  python3 python3-pil
  # the small PNG's yardstick: optipng -o2 on the files written without it
  optipng
  # the install test: validators of the desktop files and manual pages, and a look at the
  # installed editor through the accessibility bus
  desktop-file-utils appstream libxml2-utils man-db dbus at-spi2-core python3-pyatspi xdotool
  # the Debian package (cpack with dpkg-shlibdeps)
  dpkg-dev file
  # the benchmark comparisons: ImageMagick as the baseline, with its font, bc and GNU time;
  # rsvg-convert for the SVG template of bench/compare-peers.sh
  imagemagick fonts-liberation bc time librsvg2-bin
)

# The web pages' checkers (tests/cli/web_checks_test.cpp) run on Java (the Nu HTML Checker)
# and Node.js (stylelint, the DevTools driver); Debian's only where the machine has none.
if ! command -v java >/dev/null 2>&1; then packages+=(default-jre-headless); fi
if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The checkers themselves at the versions tests/web/package-lock.json pins, into
# .cache/web-checks, where the tests find them (they need no network). Install scripts are
# not run: vnu-jar's would fetch a Java runtime, and the one above is used.
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="$repo/.cache/web-checks"
mkdir -p "$cache"
cp "$repo/tests/web/package.json" "$repo/tests/web/package-lock.json" "$cache/"
(cd "$cache" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
