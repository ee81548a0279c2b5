#!/usr/bin/env bash
# The review window on the real program, as a user drives it: a recording
# made through the control channel, F3 opens the review, the arrow keys step
# to a frame and "[" "]" trim there, 保存 writes through the real save dialog,
# and giflib finds the file as long as the kept frames; a plain --save
# afterwards still gives the whole recording. $1 is the program,
# TAMROW_GIF_PIXELS the giflib decoder; DISPLAY is a private desktop with a
# window manager.
set -euo pipefail

program=${1:?usage: $0 PROGRAM}
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set" >&2; exit 1; }
: "${TAMROW_GIF_PIXELS:?TAMROW_GIF_PIXELS names the GIF decoder}"

# One private session bus for the program and the accessibility reader.
if [ -z "${TAMROW_E2E_WORK:-}" ]; then
  TAMROW_E2E_WORK=$(mktemp -d)
  export TAMROW_E2E_WORK
  status=0
  dbus-run-session -- bash "$0" "$program" || status=$?
  rm -rf "$TAMROW_E2E_WORK"
  exit $status
fi
work=$TAMROW_E2E_WORK
mkdir -p "$work/bin" "$work/out" "$work/run"
cp "$program" "$work/bin/tamrow"
export XDG_RUNTIME_DIR="$work/run"
chmod 700 "$XDG_RUNTIME_DIR"
export TAMROW_GIF_PIXELS
TAMROW_GIF_PIXELS=$(realpath "$TAMROW_GIF_PIXELS")
unset QT_QPA_PLATFORMTHEME
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
here=$(cd "$(dirname "$0")" && pwd)

pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

# The accessibility registry first, so that the program appears on it.
/usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0)'

"$work/bin/tamrow" >"$work/program.log" 2>&1 &
pid=$!

driver_status=0
/usr/bin/python3 "$here/review_driver.py" "$work" || driver_status=$?
if [ $driver_status -ne 0 ]; then
  echo "--- program output" >&2
  cat "$work/program.log" >&2
  exit $driver_status
fi
echo "PASS"
