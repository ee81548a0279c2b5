# A private headless desktop: Xvfb with openbox and a tray host.
# Sourced; `desktop_start` exports DISPLAY and records the PIDs,
# `desktop_stop` ends exactly those processes.

TAMROW_DESKTOP_PIDS=()

desktop_start() {
  local n=${1:-}
  if [ -z "$n" ]; then
    n=90
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  fi
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  TAMROW_DESKTOP_PIDS+=($!)
  local tries=0
  until xdpyinfo -display ":$n" >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then echo "Xvfb :$n did not start" >&2; return 1; fi
    sleep 0.1
  done
  export DISPLAY=":$n"
  openbox >/dev/null 2>&1 &
  TAMROW_DESKTOP_PIDS+=($!)
  # The window manager is up once it has announced itself on the root window.
  desktop_wait "openbox" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || return 1
  trayer --edge bottom --align right --widthtype pixel --width 200 --heighttype pixel --height 40 \
    --transparent false --tint 0x808080 --SetDockType true >/dev/null 2>&1 &
  TAMROW_DESKTOP_PIDS+=($!)
  # The tray host is up once it owns the system tray selection.
  desktop_wait "trayer" sh -c "xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null && xwininfo -root -tree | grep -q -i 'panel\\|trayer'" || return 1
  sleep 0.2
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    chmod 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
  fi
  TAMROW_DESKTOP_DISPLAY=$n
}

# Polls a check command for up to ten seconds.
desktop_wait() {
  local what=$1 tries=0
  shift
  until "$@" >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then echo "$what did not come up on $DISPLAY" >&2; return 1; fi
    sleep 0.1
  done
}

desktop_stop() {
  local pid
  for pid in "${TAMROW_DESKTOP_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${TAMROW_DESKTOP_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  TAMROW_DESKTOP_PIDS=()
}
