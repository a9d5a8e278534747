#!/usr/bin/env bash
# Installs the build into a scratch folder with DESTDIR and checks the result as a user
# and a packager would: the file list, the installed exporter on the example project,
# the desktop entry, AppStream data, manual pages and completion through their own
# tools, and the installed editor under Xvfb (languages and help found).
# usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=/opt/brevin-test
DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" >/dev/null
root="$work/root$prefix"

# Exactly the files a user gets.
expected=(
  bin/brevin
  bin/brevin-render
  share/applications/com.tolvane.Brevin.desktop
  share/bash-completion/completions/brevin-render
  share/brevin/help/index.html
  share/brevin/help/images/gallery.png
  share/brevin/help/images/main-window-de.png
  share/brevin/help/images/main-window.png
  share/brevin/help/images/pill-menu.png
  share/brevin/help/images/rounded-tabs.png
  share/brevin/help/images/states-tab.png
  share/brevin/help/images/zoomed-work-area.png
  share/brevin/languages/Deutsch.ini
  share/brevin/languages/English.ini
  share/icons/hicolor/128x128/apps/com.tolvane.Brevin.png
  share/icons/hicolor/16x16/apps/com.tolvane.Brevin.png
  share/icons/hicolor/22x22/apps/com.tolvane.Brevin.png
  share/icons/hicolor/24x24/apps/com.tolvane.Brevin.png
  share/icons/hicolor/256x256/apps/com.tolvane.Brevin.png
  share/icons/hicolor/32x32/apps/com.tolvane.Brevin.png
  share/icons/hicolor/48x48/apps/com.tolvane.Brevin.png
  share/icons/hicolor/64x64/apps/com.tolvane.Brevin.png
  share/icons/hicolor/scalable/apps/com.tolvane.Brevin.svg
  share/man/man1/brevin-render.1
  share/man/man1/brevin.1
  share/metainfo/com.tolvane.Brevin.metainfo.xml
  share/mime/packages/com.tolvane.Brevin.xml
)
# The gallery's styles, each of them.
for style in "$source"/gallery/*.btn; do
  expected+=("share/brevin/gallery/$(basename "$style")")
done
actual=$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
[ "$actual" = "$wanted" ] || fail "installed files differ:
$(diff <(echo "$wanted") <(echo "$actual"))"

# The installed exporter writes what the built one writes.
mkdir "$work/installed" "$work/built"
"$root/bin/brevin-render" -q -o "$work/installed" "$source/examples/menu.btn" ||
  fail "the installed brevin-render failed"
"$build/bin/brevin-render" -q -o "$work/built" "$source/examples/menu.btn"
[ -n "$(ls "$work/installed")" ] || fail "the installed brevin-render wrote nothing"
diff -r "$work/built" "$work/installed" >/dev/null || fail "the installed brevin-render wrote other files"

# The desktop files, by their own validators.
desktop-file-validate "$root/share/applications/com.tolvane.Brevin.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net "$root/share/metainfo/com.tolvane.Brevin.metainfo.xml" >"$work/as.txt" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/as.txt")"
xmllint --noout "$root/share/mime/packages/com.tolvane.Brevin.xml" ||
  fail "the MIME package is not well-formed XML"
for page in brevin brevin-render; do
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$root/share/man/man1/$page.1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man --warnings $page.1: $warnings"
done

# The completion offers the exporter's options.
completion="$root/share/bash-completion/completions/brevin-render"
bash -n "$completion" || fail "the completion script does not parse"
offered=$(bash -c 'source "$1"; COMP_WORDS=(brevin-render --for); COMP_CWORD=1
  fn=$(complete -p brevin-render | sed -E "s/.*-F ([^ ]+).*/\1/"); "$fn" brevin-render --for brevin-render
  printf "%s\n" "${COMPREPLY[@]}"' _ "$completion")
grep -qx -- "--format" <<<"$offered" || fail "the completion does not offer --format: $offered"

# The installed editor finds its languages and help, with nothing of the user's written
# into the installed tree.
home="$work/home"
mkdir -p "$home"
before=$(cd "$work/root" && find . | LC_ALL=C sort)
cat >"$work/session.sh" <<SESSION
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
"$root/bin/brevin" >"$work/brevin.log" 2>&1 &
editor=\$!
status=0
/usr/bin/python3 "$source/tests/install/desktop_check.py" || status=1
kill \$editor 2>/dev/null
wait \$editor 2>/dev/null
exit \$status
SESSION
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash "$work/session.sh" 2>"$work/session.err" ||
  fail "the installed brevin: $(cat "$work/session.err" "$work/brevin.log" | tail -20)"
after=$(cd "$work/root" && find . | LC_ALL=C sort)
[ "$before" = "$after" ] || fail "the editor wrote into the installed tree:
$(diff <(echo "$before") <(echo "$after"))"
[ -d "$home/.cache/brevin" ] || fail "the temporary folder is not the user's cache folder"
echo "install test passed"
