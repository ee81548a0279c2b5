#!/usr/bin/env bash
# Runs the monitor table on a dummy-driver desktop of one layout at one
# scale: `run_table.sh BINARY LAYOUT SCALE`, SCALE one of 1, qt2
# (QT_SCALE_FACTOR=2) and dpi144 (Xft.dpi: 144). The desktop is started here
# and stopped by its PIDs whatever happens; TAMROW_MULTIMONITOR_DISPLAY picks
# its display number, else the server takes a free one.
set -euo pipefail
binary=$1 layout=$2 scale=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/packages.sh"
source "$here/../../scripts/desktop.sh"
source "$here/../../scripts/multimonitor.sh"
trap multimonitor_stop EXIT
multimonitor_start "${TAMROW_MULTIMONITOR_DISPLAY:-}" "$layout"
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING
export TAMROW_MONITOR_RATIO=1
case "$scale" in
  1) ;;
  qt2) export QT_SCALE_FACTOR=2 TAMROW_MONITOR_RATIO=2 ;;
  dpi144) echo "Xft.dpi: 144" | xrdb -merge; TAMROW_MONITOR_RATIO=1.5 ;;
  *) echo "run_table.sh: unknown scale $scale" >&2; exit 2 ;;
esac
QT_QPA_PLATFORM=xcb TAMROW_MONITOR_LAYOUT=$layout "$binary"
