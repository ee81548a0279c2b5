# A private headless desktop: Xvfb with openbox and a tray host.
# The screen is TAMROW_DESKTOP_SIZE (WxH, 1920x1080 unless set).
# Sourced; `desktop_start` exports DISPLAY (and XDG_SESSION_TYPE=x11, with
# WAYLAND_DISPLAY unset) and records the PIDs,
# `desktop_stop` ends exactly those processes and removes what the start made.
#
# The server picks a free display itself (-displayfd) and only clients that
# hold our cookie may connect, so a check that answers is always our own
# server, never one left by someone else on a display we thought free. A
# display number asked for (`desktop_start N`) that another server holds is
# refused, never shared.

TAMROW_DESKTOP_PIDS=()
TAMROW_DESKTOP_DIR=

desktop_start() {
  local n=${1:-} xvfb_pid
  TAMROW_DESKTOP_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tamrow-desktop.XXXXXX")
  chmod 700 "$TAMROW_DESKTOP_DIR"
  export XAUTHORITY="$TAMROW_DESKTOP_DIR/Xauthority"
  local cookie
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  desktop_server_cookie "$XAUTHORITY" "$cookie"

  local fd_file="$TAMROW_DESKTOP_DIR/display" where=()
  if [ -n "$n" ]; then
    desktop_refuse_taken "Xvfb" "$n" || return 1
    xauth -q -f "$XAUTHORITY" add ":$n" . "$cookie"
    where=(":$n")
  fi
  # Xvfb writes the display number once it accepts connections, also on a
  # display given to it. -noreset: a server that resets when its last client
  # leaves refuses connections for a moment, and the window manager, started
  # right after the readiness check left, then found no display.
  Xvfb "${where[@]}" -displayfd 3 -screen 0 "${TAMROW_DESKTOP_SIZE:-1920x1080}x24" -nolisten tcp -noreset \
    -auth "$XAUTHORITY" 3>"$fd_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  TAMROW_DESKTOP_PIDS+=($xvfb_pid)
  desktop_wait_pid "Xvfb" "$xvfb_pid" sh -c "grep -q '[0-9]' '$fd_file'" || return 1
  if [ -z "$n" ]; then
    n=$(tr -dc '0-9' <"$fd_file")
    # The cookie goes in after the number is known; until then no client
    # of ours could connect anyway.
    xauth -q -f "$XAUTHORITY" add ":$n" . "$cookie"
  fi
  export DISPLAY=":$n"
  # What runs on this desktop is on an X11 session, also when the caller is
  # on a Wayland one (Tamrow would otherwise take the Wayland screen).
  unset WAYLAND_DISPLAY
  export XDG_SESSION_TYPE=x11
  desktop_wait_pid "Xvfb :$n" "$xvfb_pid" xdpyinfo -display ":$n" || return 1

  desktop_session_start "$xvfb_pid" "$TAMROW_DESKTOP_DIR" TAMROW_DESKTOP_PIDS || return 1
  TAMROW_DESKTOP_DISPLAY=$n
}

# Writes the server's cookie before the server starts, so that it enforces
# it from its first connection on: the server loads every entry of its -auth
# file whatever its display number, while clients look for their display's.
# The client's entry is added once the number is known.
desktop_server_cookie() {
  : >"$1"
  xauth -q -f "$1" add ":65535" . "$2" 2>/dev/null
}

# Polls a check command for up to thirty seconds (a loaded machine starts
# the window manager slowly); fails at once when the
# server process `pid` has ended, so a dead server is never waited for and
# nothing else is mistaken for it: an answer counts only while our server is
# alive, before and after it.
desktop_wait_pid() {
  local what=$1 pid=$2 tries=0
  shift 2
  while :; do
    if ! kill -0 "$pid" 2>/dev/null; then echo "$what: our X server has ended" >&2; return 1; fi
    if "$@" >/dev/null 2>&1 && kill -0 "$pid" 2>/dev/null; then return 0; fi
    tries=$((tries + 1))
    if [ $tries -gt 300 ]; then echo "$what did not come up on ${DISPLAY:-its display}" >&2; return 1; fi
    sleep 0.1
  done
}

# Says why display number `n` is taken, and succeeds, when another X server
# holds it or is starting on it: its lock file, its socket (a file, or on
# Linux an abstract one, seen from every mount namespace), or a server that
# answers there.
display_taken() {
  local n=$1
  if [ -e "/tmp/.X$n-lock" ]; then echo "/tmp/.X$n-lock exists"; return 0; fi
  if [ -e "/tmp/.X11-unix/X$n" ]; then echo "/tmp/.X11-unix/X$n exists"; return 0; fi
  if [ -r /proc/net/unix ] && grep -q -E "[ @]/tmp/\.X11-unix/X$n\$" /proc/net/unix; then
    echo "a server listens on its socket"
    return 0
  fi
  if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then echo "a server answers on it"; return 0; fi
  return 1
}

# Fails with a message naming the reason when display `n` is taken.
desktop_refuse_taken() {
  local what=$1 n=$2 reason
  case "$n" in
    '' | *[!0-9]*) echo "$what: \"$n\" is not a display number" >&2; return 1 ;;
  esac
  if reason=$(display_taken "$n"); then
    echo "$what: display :$n is taken ($reason); pick another number, or none for a free one" >&2
    return 1
  fi
}

desktop_stop() {
  desktop_end TAMROW_DESKTOP_PIDS "$TAMROW_DESKTOP_DIR"
  TAMROW_DESKTOP_DIR=
}

# On the X server `server_pid` at DISPLAY: starts openbox and the tray host,
# waiting for each, and gives the session a private runtime folder inside
# `dir` when it has none. Their PIDs go onto the array named `pids_name`.
desktop_session_start() {
  local server_pid=$1 dir=$2
  local -n session_pids=$3
  openbox >"$dir/openbox.log" 2>&1 &
  session_pids+=($!)
  # The window manager is up once it has announced itself on the root window.
  if ! desktop_wait_pid "openbox" "$server_pid" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'; then
    kill -0 "${session_pids[-1]}" 2>/dev/null && echo "openbox still runs" >&2 || echo "openbox has ended" >&2
    tail -n 20 "$dir/openbox.log" >&2
    return 1
  fi
  trayer --edge bottom --align right --widthtype pixel --width 200 --heighttype pixel --height 40 \
    --transparent false --tint 0x808080 --SetDockType true >/dev/null 2>&1 &
  session_pids+=($!)
  # The tray host is up once it owns the system tray selection.
  desktop_wait_pid "trayer" "$server_pid" sh -c "xwininfo -root -tree | grep -q -i 'panel\\|trayer'" || return 1
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR}" ]; then
    XDG_RUNTIME_DIR="$dir/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
  fi
}

# Ends exactly the processes of the array named `pids_name`, then removes
# the folder `dir` (when given) that their start made.
desktop_end() {
  local -n ended_pids=$1
  local dir=${2:-} pid
  for pid in "${ended_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${ended_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  ended_pids=()
  [ -n "$dir" ] && rm -rf "$dir"
  return 0
}

# True when DISPLAY names an X server that answers.
display_answers() {
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}
