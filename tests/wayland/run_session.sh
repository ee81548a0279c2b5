#!/usr/bin/env bash
# Runs one Wayland test program inside a headless Wayland session of its own
# (scripts/wayland-session.sh): `run_session.sh BINARY [ARGS...]`. The
# session is started here and stopped by its PIDs whatever happens; the
# program talks to it as a Wayland client, never to an X display.
set -euo pipefail
binary=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/packages.sh"
source "$here/../../scripts/wayland-session.sh"
trap wayland_stop EXIT
wayland_start
unset DISPLAY XAUTHORITY
status=0
QT_QPA_PLATFORM=wayland "$binary" "$@" || status=$?
if [ $status -ne 0 ]; then
  for log in portal portal-wlr pipewire wireplumber sway; do
    echo "---- the end of $log's log" >&2
    wayland_log_tail "$log"
  done
fi
exit $status
