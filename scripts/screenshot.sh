#!/usr/bin/env bash
# Takes the README's screenshot of the main window in a private Xvfb desktop.
#   scripts/screenshot.sh [BUILD_DIR] [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/desktop.sh
build=${1:-build-release}
out=${2:-docs/main-window.png}
mkdir -p "$(dirname "$out")"
trap 'kill $app 2>/dev/null || true; desktop_stop' EXIT
desktop_start
"$build/tamrow" &
app=$!
for _ in $(seq 50); do
  wid=$(xdotool search --onlyvisible --name '^Tamrow$' 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] && break
  sleep 0.2
done
[ -n "$wid" ] || { echo "the main window did not appear" >&2; exit 1; }
sleep 1
# Climb to the frame window that the window manager put around ours, so the
# title bar shows too.
root=$(xwininfo -root | awk '/Window id/ {print $4}')
frame=$wid
while :; do
  parent=$(xwininfo -id "$frame" -children | awk '/Parent window id/ {print $4}')
  [ -z "$parent" ] || [ "$parent" = "$root" ] && break
  frame=$parent
done
geometry=$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
  /^ *Width/ {w=$2} /^ *Height/ {h=$2} END {printf "%dx%d+%d+%d", w, h, x, y}')
import -window root -crop "$geometry" +repage "$out"
echo "wrote $out"
