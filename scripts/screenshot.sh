#!/usr/bin/env bash
# Takes the README's screenshots in a private Xvfb desktop.
#   scripts/screenshot.sh [BUILD_DIR] [OUT.png] [WHAT]
# WHAT is one of
#   main     the main window (default; docs/main-window.png)
#   readout  a region being dragged on the overlay, with its size beside the
#            pointer (docs/overlay-readout.png)
#   outline  a window pick, with the outline around the window it would take
#            (docs/pick-outline.png)
#   recording  a region being recorded, with its outline and the seconds
#            (docs/recording-outline.png)
#   hotkeys  the settings window with its hot keys' fields, the stop key
#            typed anew (docs/hotkey-fields.png)
#   review   the preview of a short region recording, its start trimmed by
#            keys (docs/review-window.png)
# TAMROW_SCREENSHOT_DISPLAY picks the desktop's display number, else the
# server takes a free one.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/desktop.sh
build=${1:-build-release}
what=${3:-main}
case "$what" in
  main) out=${2:-docs/main-window.png} ;;
  readout) out=${2:-docs/overlay-readout.png} ;;
  outline) out=${2:-docs/pick-outline.png} ;;
  recording) out=${2:-docs/recording-outline.png} ;;
  hotkeys) out=${2:-docs/hotkey-fields.png} ;;
  review) out=${2:-docs/review-window.png} ;;
  *) echo "screenshot.sh: unknown view $what" >&2; exit 2 ;;
esac
mkdir -p "$(dirname "$out")"
other=
trap 'xdotool mouseup 1 2>/dev/null || true; kill $app ${other:-} 2>/dev/null || true; desktop_stop' EXIT
desktop_start "${TAMROW_SCREENSHOT_DISPLAY:-}"
export ASAN_OPTIONS=detect_leaks=0
# The id of the first visible window whose name matches $1, waited for ten
# seconds at the most; $2 names it when it does not appear.
window_named() {
  local id=
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    sleep 0.2
  done
  [ -n "$id" ] || { echo "$2 did not appear" >&2; return 1; }
  echo "$id"
}
"$build/tamrow" &
app=$!
wid=$(window_named '^Tamrow$' "the main window")
sleep 1

# The frame window that the window manager put around `$1`.
frame_of() {
  local root frame=$1 parent
  root=$(xwininfo -root | awk '/Window id/ {print $4}')
  while :; do
    parent=$(xwininfo -id "$frame" -children | awk '/Parent window id/ {print $4}')
    [ -z "$parent" ] || [ "$parent" = "$root" ] && break
    frame=$parent
  done
  echo "$frame"
}
# x y w h of a window on the root.
place_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^ *Width/ {w=$2} /^ *Height/ {h=$2} END {print x, y, w, h}'
}
# Another program's window with some text, for the overlay and the pick to
# show; its id goes in $owid.
other_window() {
  xmessage -title tamrow-screenshot-other -geometry "+$1+$2" -buttons OK "$3" >/dev/null 2>&1 &
  other=$!
  owid=$(window_named '^tamrow-screenshot-other$' "the other window")
  sleep 0.5
}
# Region mode, then the region button (places in the main window's layout).
region_mode() {
  xdotool mousemove --window "$wid" 30 100 click 1
  xdotool mousemove --window "$wid" 50 122 click 1
  sleep 1
}

case "$what" in
  main)
    read -r x y w h < <(place_of "$(frame_of "$wid")")
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
    ;;
  readout)
    other_window 520 300 "A window below the overlay: the region dragged over it is recorded."
    region_mode
    xdotool mousemove 480 260 mousedown 1 mousemove 700 380 mousemove 900 420
    sleep 1
    import -window root -crop "640x360+400+200" +repage "$out"
    ;;
  outline)
    other_window 760 420 "The window that the pick would take, outlined."
    # Press on the reticle and drag it onto the other window.
    xdotool mousemove --window "$wid" 52 76 mousedown 1
    sleep 0.5
    read -r x y w h < <(place_of "$(frame_of "$owid")")
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
    sleep 1
    import -window root -crop "$((w + 160))x$((h + 120))+$((x - 80))+$((y - 60))" +repage "$out"
    xdotool mouseup 1
    ;;
  recording)
    other_window 520 300 "A window in the recorded region."
    # Region mode, a drag, then F1 to start.
    region_mode
    xdotool mousemove 480 260 mousedown 1 mousemove 700 380 mousemove 900 420 mouseup 1
    sleep 1
    xdotool mousemove 1100 700 key F1
    sleep 3.5
    import -window root -crop "560x280+400+200" +repage "$out"
    xdotool key F2
    ;;
  hotkeys)
    # F5 opens the settings; a click in the stop key's field (its place in
    # the window's layout), a combination typed, then a click beside it.
    xdotool key F5
    swid=$(window_named '^高级设置$' "the settings window")
    sleep 1
    xdotool mousemove --window "$swid" 120 250 click 1
    sleep 0.5
    xdotool key ctrl+shift+m
    sleep 0.5
    xdotool mousemove --window "$swid" 100 30 click 1
    sleep 0.5
    read -r x y w h < <(place_of "$(frame_of "$swid")")
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
    ;;
  review)
    other_window 520 300 "A window in the recorded region."
    region_mode
    xdotool mousemove 480 260 mousedown 1 mousemove 700 380 mousemove 900 420 mouseup 1
    sleep 1
    # Something moves in the recording: the pointer over the region.
    xdotool mousemove 1100 700 key F1
    sleep 1
    for step in $(seq 12); do xdotool mousemove $((500 + step * 30)) $((300 + step * 8)); sleep 0.2; done
    xdotool mousemove 1100 700 key F2
    sleep 1
    xdotool key F3
    rwid=$(window_named '^预览动画$' "the review window")
    # The time line has the keyboard: from the first frame (it plays on
    # opening) step in, trim the start there.
    sleep 2
    xdotool key --window "$rwid" Home Right Right Right bracketleft
    sleep 2
    read -r x y w h < <(place_of "$(frame_of "$rwid")")
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
    xdotool key --window "$rwid" Escape
    ;;
esac
echo "wrote $out"
