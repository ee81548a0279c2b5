#!/usr/bin/env bash
# End to end, as a user: choose full screen, F1, check the tray menu and the
# About box (Alt+A) while the window is hidden, move the pointer, F2, F3 (the
# preview plays), close it with its button, F4 through the real save dialog
# with a name typed without extension, decode the file, close the program.
# $1 is the program; DISPLAY is a private desktop with a window manager and a
# tray host (./test provides one).
set -euo pipefail

program=${1:?usage: $0 PROGRAM}
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set" >&2; exit 1; }

# One private session bus for the program and the accessibility reader, and
# a folder of its own for the program: it keeps its temporary folder beside
# its executable.
if [ -z "${TAMROW_E2E_WORK:-}" ]; then
  TAMROW_E2E_WORK=$(mktemp -d)
  export TAMROW_E2E_WORK
  status=0
  dbus-run-session -- bash "$0" "$program" || status=$?
  rm -rf "$TAMROW_E2E_WORK"
  exit $status
fi
work=$TAMROW_E2E_WORK
mkdir -p "$work/bin" "$work/out"
cp "$program" "$work/bin/tamrow"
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

# Start the accessibility registry before the program, so that it appears on it.
/usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0)'

"$work/bin/tamrow" >"$work/program.log" 2>&1 &
pid=$!

driver_status=0
/usr/bin/python3 "$here/e2e_driver.py" "$work" || driver_status=$?
if [ $driver_status -ne 0 ]; then
  echo "--- program output" >&2
  cat "$work/program.log" >&2
  exit $driver_status
fi

# The driver closed the main window: the program ends by itself, with code 0.
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: the program did not end after its window was closed" >&2
  exit 1
fi
code=0
wait "$pid" || code=$?
pid=
if [ $code -ne 0 ]; then
  echo "FAIL: exit code $code" >&2
  cat "$work/program.log" >&2
  exit 1
fi
if [ -e "$work/bin/kovripTemp" ]; then
  echo "FAIL: the temporary folder outlived the program" >&2
  exit 1
fi
echo "PASS"
