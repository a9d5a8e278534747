#!/usr/bin/env bash
# Builds the Debian package with cpack and checks what it holds and depends on.
# usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || fail "cpack: $(tail -20 "$work/cpack.log")"
deb=$(find "$work" -maxdepth 1 -name 'brevin_*.deb')
[ -n "$deb" ] || fail "no package in $(ls "$work")"

listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for file in \
  ./usr/bin/brevin ./usr/bin/brevin-render \
  ./usr/share/brevin/languages/English.ini ./usr/share/brevin/languages/Deutsch.ini \
  ./usr/share/brevin/help/index.html \
  ./usr/share/applications/com.tolvane.Brevin.desktop \
  ./usr/share/metainfo/com.tolvane.Brevin.metainfo.xml \
  ./usr/share/mime/packages/com.tolvane.Brevin.xml \
  ./usr/share/icons/hicolor/scalable/apps/com.tolvane.Brevin.svg \
  ./usr/share/icons/hicolor/48x48/apps/com.tolvane.Brevin.png \
  ./usr/share/man/man1/brevin.1 ./usr/share/man/man1/brevin-render.1 \
  ./usr/share/bash-completion/completions/brevin-render; do
  grep -qxF -- "$file" <<<"$listing" || fail "the package lacks $file:
$listing"
done

# The libraries the programs link come from dpkg-shlibdeps; the platform plugins are named.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6webenginewidgets6 libpng16-16 libwebp7 libavif15 qt6-qpa-plugins; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
echo "package test passed"
