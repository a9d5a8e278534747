#!/usr/bin/env bash
# The screenshots of the user guide (help/images/*.png), taken from the real program under
# Xvfb, so that they show the window as it is. Each shot starts the program afresh with a
# settings folder of its own (HOME and the XDG folders in a temporary folder), at a fixed
# window size, drives it with xdotool and captures it with ImageMagick's import. Afterwards
# the width and height of each image written are put into its <img> in help/index.html.
#
#   scripts/guide-screenshots.sh [-b BUILD_DIR] [-d DISPLAY] [SHOT ...]
#
# SHOT is one of main, states, german, gallery, zoom (default: all five). A shot whose command has no
# effect (no gallery window after Ctrl+N, no change after Ctrl++) writes no image and makes
# the script exit with 1 after the others are taken.
set -uo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$repo/build"
display=":84"
while getopts "b:d:" opt; do
  case "$opt" in
    b) build="$OPTARG" ;;
    d) display="$OPTARG" ;;
    *) echo "usage: $0 [-b BUILD_DIR] [-d DISPLAY] [main|states|german|gallery|zoom ...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
shots=("$@")
[ "${#shots[@]}" -gt 0 ] || shots=(main states german gallery zoom)

program="$build/bin/brevin"
images="$repo/help/images"
for tool in Xvfb xdotool import python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done
[ -x "$program" ] || { echo "$program is missing: build first" >&2; exit 2; }

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 50); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "Xvfb did not start on $display" >&2; exit 2; }

# The program with a settings folder of its own, in English, its main window at WxH.
# Sets app_pid and window.
start() {
  local width=$1 height=$2
  shift 2
  local home="$work/home-$RANDOM"
  mkdir -p "$home/run"
  chmod 700 "$home/run"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    LANGUAGE= QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none QT_SCALE_FACTOR=1 \
    "$program" "$@" >"$work/brevin.log" 2>&1 &
  app_pid=$!
  window="$(timeout 20 xdotool search --sync --onlyvisible --pid "$app_pid" --name Brevin |
    head -n 1)"
  [ -n "$window" ] || { echo "the main window did not show" >&2; cat "$work/brevin.log" >&2; exit 1; }
  xdotool windowsize --sync "$window" "$width" "$height"
  xdotool windowfocus --sync "$window"
  # A pointer at rest outside the window shows no hover.
  xdotool mousemove 1270 1010
  settle
}

stop() {
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=""
}

settle() { sleep 1.2; }

# A click at X,Y of the main window.
click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  xdotool mousemove 1270 1010
  sleep 0.4
}

# Captures window $1 into help/images/$2, without the time stamps that change every run.
capture() {
  import -window "$1" -strip -define png:exclude-chunks=date,time "$images/$2"
  written+=("$2")
  echo "help/images/$2"
}

written=()
failed=0

shot_main() {
  start 720 480 "$repo/examples/pill-menu.btn"
  capture "$window" main-window.png
  stop
}

# The states tab (the last one) with the hover look chosen under "edit", so the list shows
# what hover changes. The places are those of the 720 x 480 window.
shot_states() {
  start 720 480 "$repo/examples/menu-states.btn"
  click 643 61
  click 30 179
  capture "$window" states-tab.png
  stop
}

# The main window after Language > Deutsch, switched while it runs. The places are those of
# the 720 x 480 window's menu bar.
shot_german() {
  start 720 480 "$repo/examples/pill-menu.btn"
  click 118 8
  click 138 30
  settle
  capture "$window" main-window-de.png
  stop
}

# The gallery window that Ctrl+N ("New from Gallery ...") opens.
shot_gallery() {
  start 720 480
  xdotool key ctrl+n
  local gallery=""
  for _ in $(seq 50); do
    gallery="$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx "$window" |
      head -n 1)"
    [ -n "$gallery" ] && break
    sleep 0.2
  done
  if [ -z "$gallery" ]; then
    echo "gallery: no window opened on Ctrl+N" >&2
    failed=1
  else
    settle
    settle
    capture "$gallery" gallery.png
  fi
  stop
}

# The work area zoomed in with Ctrl++ three times, in a larger window.
shot_zoom() {
  start 1000 700 "$repo/examples/pill-menu.btn"
  import -window "$window" "$work/before.png"
  for _ in 1 2 3; do
    xdotool key ctrl+plus
    sleep 0.3
  done
  settle
  import -window "$window" "$work/after.png"
  if [ "$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)" = "0" ]; then
    echo "zoom: Ctrl++ changed nothing in the window" >&2
    failed=1
  else
    capture "$window" zoomed-work-area.png
  fi
  stop
}

for shot in "${shots[@]}"; do
  case "$shot" in
    main | states | german | gallery | zoom) "shot_$shot" ;;
    *) echo "unknown shot: $shot" >&2; exit 2 ;;
  esac
done

# Each image's size into its <img> of the guide.
if [ "${#written[@]}" -gt 0 ]; then
  python3 - "$repo/help/index.html" "$images" "${written[@]}" <<'EOF'
import re, struct, sys
guide, folder, names = sys.argv[1], sys.argv[2], sys.argv[3:]
text = open(guide, encoding="utf-8").read()
for name in names:
    with open(f"{folder}/{name}", "rb") as f:
        width, height = struct.unpack(">II", f.read(24)[16:24])
    pattern = re.compile(r'(<img src="images/' + re.escape(name) + r'"[^>]*?) width="\d+" height="\d+"')
    text = pattern.sub(rf'\g<1> width="{width}" height="{height}"', text)
open(guide, "w", encoding="utf-8").write(text)
EOF
fi
exit "$failed"
