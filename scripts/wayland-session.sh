# A private headless Wayland session: sway on its headless backend (one
# 1920x1080 output, HEADLESS-1, no XWayland), PipeWire with WirePlumber, the
# screen-cast portal (the desktop portal front-end with only the wlroots
# backend, which grants the output with no dialog) and a tray watcher
# (StatusNotifierWatcher) on a session bus of its own.
# Sourced after scripts/packages.sh (TAMROW_WAYLAND_PACKAGES); `wayland_start` exports
# XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS, WAYLAND_DISPLAY, SWAYSOCK,
# XDG_CURRENT_DESKTOP and XDG_SESSION_TYPE and records the PIDs;
# (and TAMROW_WAYLAND_DIR, the session's folder, with NAME.pid and NAME.log
# of each process); `wayland_stop` ends exactly those processes, newest first and the bus
# last, gives back the caller's environment and removes what the start made.
#
# Nothing is started behind our back: the bus knows no services to activate,
# so every process of the session is one we started and stop by its PID.
# Each process writes its log to $TAMROW_WAYLAND_DIR/NAME.log; a start that
# fails prints the end of the log of the process that did not come up.

TAMROW_WAYLAND_PIDS=()
TAMROW_WAYLAND_NAMES=()
TAMROW_WAYLAND_DIR=
TAMROW_WAYLAND_SAVED=()
TAMROW_WAYLAND_VARS="XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY SWAYSOCK XDG_CURRENT_DESKTOP XDG_SESSION_TYPE"
# sway will not run as root: it runs as this user, in a runtime folder of its own.
TAMROW_WAYLAND_SWAY_UID=${TAMROW_WAYLAND_SWAY_UID:-65534}
TAMROW_WAYLAND_SCRIPTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

wayland_start() {
  local var
  TAMROW_WAYLAND_SAVED=()
  for var in $TAMROW_WAYLAND_VARS; do
    if [ -n "${!var+set}" ]; then TAMROW_WAYLAND_SAVED+=("$var=${!var}"); fi
  done
  # Our folder is only passable for others, so that sway's own folder inside it can be reached.
  TAMROW_WAYLAND_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tamrow-wayland.XXXXXX") || return 1
  export TAMROW_WAYLAND_DIR
  chmod 711 "$TAMROW_WAYLAND_DIR"
  local dir=$TAMROW_WAYLAND_DIR
  mkdir -m 700 "$dir/runtime" "$dir/data" "$dir/portals" "$dir/services" "$dir/sway"
  chown "$TAMROW_WAYLAND_SWAY_UID:$TAMROW_WAYLAND_SWAY_UID" "$dir/sway"
  export XDG_RUNTIME_DIR="$dir/runtime"

  # The shared-memory answer for the portal's screencopy (see the C file).
  cc -shared -fPIC -O2 -o "$dir/libscreencopy-shm.so" "$TAMROW_WAYLAND_SCRIPTS/wayland-screencopy-shm.c" -ldl \
    >"$dir/cc.log" 2>&1 || { wayland_log_tail cc; return 1; }

  wayland_bus_config >"$dir/bus.conf"
  dbus-daemon --config-file="$dir/bus.conf" --nofork --nopidfile >"$dir/dbus.log" 2>&1 &
  wayland_track dbus $!
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  wayland_wait dbus dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId || return 1

  wayland_sway_config >"$dir/sway/config"
  chown "$TAMROW_WAYLAND_SWAY_UID:$TAMROW_WAYLAND_SWAY_UID" "$dir/sway/config"
  env -i PATH="$PATH" HOME="$dir/sway" XDG_RUNTIME_DIR="$dir/sway" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
    setpriv --reuid="$TAMROW_WAYLAND_SWAY_UID" --regid="$TAMROW_WAYLAND_SWAY_UID" --clear-groups -- \
    sway -c "$dir/sway/config" >"$dir/sway.log" 2>&1 &
  wayland_track sway $!
  wayland_wait sway wayland_sway_sockets || return 1
  local socket
  socket=$(cd "$dir/sway" && ls wayland-[0-9]* | grep -v '\.lock$' | head -n1)
  ln -s "$dir/sway/$socket" "$XDG_RUNTIME_DIR/$socket"
  ln -s "$(ls "$dir"/sway/sway-ipc.*.sock | head -n1)" "$XDG_RUNTIME_DIR/sway-ipc.sock"
  export WAYLAND_DISPLAY=$socket SWAYSOCK="$XDG_RUNTIME_DIR/sway-ipc.sock"
  export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
  wayland_wait sway sh -c 'swaymsg -t get_outputs | grep -q "\"current_mode\"" && swaymsg -t get_outputs | grep -q "\"width\": 1920"' \
    || return 1

  pipewire >"$dir/pipewire.log" 2>&1 &
  wayland_track pipewire $!
  wayland_wait pipewire test -S "$XDG_RUNTIME_DIR/pipewire-0" || return 1
  wireplumber >"$dir/wireplumber.log" 2>&1 &
  wayland_track wireplumber $!
  # WirePlumber is at work once it has published the default metadata.
  wayland_wait wireplumber sh -c 'pw-cli ls Metadata | grep -q "metadata.name = \"default\""' || return 1

  XDG_DATA_HOME="$dir/data" /usr/libexec/xdg-permission-store --replace >"$dir/permission-store.log" 2>&1 &
  wayland_track permission-store $!
  wayland_wait permission-store wayland_bus_has org.freedesktop.impl.portal.PermissionStore || return 1

  printf '[screencast]\nchooser_type=none\noutput_name=HEADLESS-1\nmax_fps=60\n' >"$dir/portal-wlr.conf"
  LD_PRELOAD="$dir/libscreencopy-shm.so" /usr/libexec/xdg-desktop-portal-wlr -c "$dir/portal-wlr.conf" -l INFO \
    >"$dir/portal-wlr.log" 2>&1 &
  wayland_track portal-wlr $!
  wayland_wait portal-wlr wayland_bus_has org.freedesktop.impl.portal.desktop.wlr || return 1

  cp /usr/share/xdg-desktop-portal/portals/wlr.portal "$dir/portals/"
  XDG_DESKTOP_PORTAL_DIR="$dir/portals" XDG_DATA_HOME="$dir/data" /usr/libexec/xdg-desktop-portal \
    >"$dir/portal.log" 2>&1 &
  wayland_track portal $!
  wayland_wait portal sh -c "dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop \
    /org/freedesktop/portal/desktop org.freedesktop.DBus.Properties.Get \
    string:org.freedesktop.portal.ScreenCast string:version | grep -q uint32" || return 1

  /usr/bin/python3 "$TAMROW_WAYLAND_SCRIPTS/status-notifier-watcher.py" >"$dir/tray-watcher.log" 2>&1 &
  wayland_track tray-watcher $!
  wayland_wait tray-watcher wayland_bus_has org.kde.StatusNotifierWatcher || return 1
}

wayland_stop() {
  local i var
  for ((i = ${#TAMROW_WAYLAND_PIDS[@]} - 1; i >= 0; i--)); do
    wayland_end_pid "${TAMROW_WAYLAND_PIDS[i]}"
  done
  TAMROW_WAYLAND_PIDS=()
  TAMROW_WAYLAND_NAMES=()
  for var in $TAMROW_WAYLAND_VARS; do unset "$var"; done
  for var in "${TAMROW_WAYLAND_SAVED[@]}"; do export "$var"; done
  TAMROW_WAYLAND_SAVED=()
  [ -n "$TAMROW_WAYLAND_DIR" ] && rm -rf "$TAMROW_WAYLAND_DIR"
  unset TAMROW_WAYLAND_DIR
  TAMROW_WAYLAND_DIR=
  return 0
}

# Records a process of the session; its PID also goes to NAME.pid in the
# session's folder, for a test that ends one of them on purpose.
wayland_track() {
  TAMROW_WAYLAND_NAMES+=("$1")
  TAMROW_WAYLAND_PIDS+=("$2")
  echo "$2" >"$TAMROW_WAYLAND_DIR/$1.pid"
}

# Ends one process: TERM, up to ten seconds for it to go, then KILL.
wayland_end_pid() {
  local pid=$1 tries=0
  kill "$pid" 2>/dev/null || return 0
  while kill -0 "$pid" 2>/dev/null && [ $tries -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Polls a check command for up to thirty seconds (a loaded machine starts
# the session slowly); fails at once when the newest process, the one being
# waited for, has ended, and then shows the end of its log.
wayland_wait() {
  local what=$1 tries=0
  local pid=${TAMROW_WAYLAND_PIDS[-1]}
  shift
  until "$@" >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "wayland session: $what has ended" >&2
      wayland_log_tail "$what"
      return 1
    fi
    tries=$((tries + 1))
    if [ $tries -gt 300 ]; then
      echo "wayland session: $what did not come up" >&2
      wayland_log_tail "$what"
      return 1
    fi
    sleep 0.1
  done
}

wayland_log_tail() {
  [ -f "$TAMROW_WAYLAND_DIR/$1.log" ] && tail -n 20 "$TAMROW_WAYLAND_DIR/$1.log" >&2
  return 0
}

wayland_sway_sockets() {
  compgen -G "$TAMROW_WAYLAND_DIR/sway/wayland-[0-9]" >/dev/null &&
    compgen -G "$TAMROW_WAYLAND_DIR/sway/sway-ipc.*.sock" >/dev/null
}

wayland_bus_has() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner "string:$1" |
    grep -q 'boolean true'
}

# A session bus that activates nothing: its service folder stays empty.
wayland_bus_config() {
  cat <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$XDG_RUNTIME_DIR/bus</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$TAMROW_WAYLAND_DIR/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
}

wayland_sway_config() {
  cat <<'EOF'
xwayland disable
output HEADLESS-1 resolution 1920x1080 position 0 0
default_border none
default_floating_border none
focus_follows_mouse no
for_window [app_id="^tamrow-test"] floating enable
EOF
}
