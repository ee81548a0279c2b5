# A private headless desktop with several monitors: Xorg with the dummy video
# driver (its RandR outputs DUMMY0 and DUMMY1 placed with xrandr), openbox and
# a tray host. Sourced after scripts/packages.sh and scripts/desktop.sh;
# `multimonitor_start N LAYOUT` exports DISPLAY and records the PIDs,
# `multimonitor_layout LAYOUT` changes the layout of the running server,
# `multimonitor_stop` ends exactly those processes and removes what the start
# made. Layouts:
#   left      1920x1080 primary at 0,0, 1280x1024 at 1920,0
#   offset    1280x1024 at 0,0, 1920x1080 primary at 1280,0
#   single    one 2560x1440 screen
# Xorg needs root (it opens a virtual terminal and its input devices).

TAMROW_MULTIMONITOR_PACKAGES="xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils x11-utils xauth openbox trayer"
TAMROW_MULTIMONITOR_PIDS=()
TAMROW_MULTIMONITOR_DIR=

multimonitor_config() {
  cat <<'EOF'
Section "ServerFlags"
  Option "DontVTSwitch" "true"
  Option "AllowMouseOpenFail" "true"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "AutoAddGPU" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 131072
EndSection
Section "Monitor"
  Identifier "mon0"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen0"
  Device "dummy"
  Monitor "mon0"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4480 1440
  EndSubSection
EndSection
Section "ServerLayout"
  Identifier "layout"
  Screen "screen0"
EndSection
EOF
}

# Lays the monitors out and waits until RandR reports the layout.
multimonitor_layout() {
  case "$1" in
    left)
      xrandr --fb 3200x1080 --output DUMMY0 --mode A1920x1080 --pos 0x0 --primary \
        --output DUMMY1 --mode B1280x1024 --pos 1920x0 ;;
    offset)
      xrandr --fb 3200x1080 --output DUMMY1 --mode B1280x1024 --pos 0x0 \
        --output DUMMY0 --mode A1920x1080 --pos 1280x0 --primary ;;
    single)
      xrandr --output DUMMY1 --off --output DUMMY0 --mode Q2560x1440 --pos 0x0 --primary --fb 2560x1440 ;;
    *) echo "multimonitor: unknown layout $1" >&2; return 1 ;;
  esac
}

multimonitor_start() {
  local n=${1:-} layout=${2:-left} xorg_pid cookie fd_file
  ensure_packages $TAMROW_MULTIMONITOR_PACKAGES || return 1
  TAMROW_MULTIMONITOR_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tamrow-multimonitor.XXXXXX")
  chmod 700 "$TAMROW_MULTIMONITOR_DIR"
  multimonitor_config >"$TAMROW_MULTIMONITOR_DIR/dummy.conf"
  export XAUTHORITY="$TAMROW_MULTIMONITOR_DIR/Xauthority"
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  desktop_server_cookie "$XAUTHORITY" "$cookie"
  fd_file="$TAMROW_MULTIMONITOR_DIR/display"
  local where=()
  if [ -n "$n" ]; then
    desktop_refuse_taken "Xorg" "$n" || return 1
    where=(":$n")
  fi
  # An absolute -config path is taken as it is when the server runs as root.
  # The server writes its display number once it accepts connections.
  Xorg "${where[@]}" -displayfd 3 -config "$TAMROW_MULTIMONITOR_DIR/dummy.conf" -noreset +extension RANDR -nolisten tcp \
    -auth "$XAUTHORITY" -logfile "$TAMROW_MULTIMONITOR_DIR/xorg.log" 3>"$fd_file" >/dev/null 2>&1 &
  xorg_pid=$!
  TAMROW_MULTIMONITOR_PIDS+=($xorg_pid)
  desktop_wait_pid "Xorg" "$xorg_pid" sh -c "grep -q '[0-9]' '$fd_file'" || return 1
  n=$(tr -dc '0-9' <"$fd_file")
  # Only clients holding the cookie connect, so an answer is our own server.
  xauth -q -f "$XAUTHORITY" add ":$n" . "$cookie"
  export DISPLAY=":$n"
  # An X11 session, also for a caller on a Wayland one.
  unset WAYLAND_DISPLAY
  export XDG_SESSION_TYPE=x11
  desktop_wait_pid "Xorg :$n" "$xorg_pid" xdpyinfo -display ":$n" || return 1

  xrandr --newmode A1920x1080 173.00 1920 2048 2248 2576 1080 1083 1088 1120 -hsync +vsync
  xrandr --newmode B1280x1024 109.00 1280 1368 1496 1712 1024 1027 1034 1063 -hsync +vsync
  xrandr --newmode Q2560x1440 312.25 2560 2752 3024 3488 1440 1443 1448 1493 -hsync +vsync
  xrandr --addmode DUMMY0 A1920x1080
  xrandr --addmode DUMMY0 Q2560x1440
  xrandr --addmode DUMMY1 B1280x1024
  multimonitor_layout "$layout" || return 1

  desktop_session_start "$xorg_pid" "$TAMROW_MULTIMONITOR_DIR" TAMROW_MULTIMONITOR_PIDS || return 1
}

multimonitor_stop() {
  desktop_end TAMROW_MULTIMONITOR_PIDS "$TAMROW_MULTIMONITOR_DIR"
  TAMROW_MULTIMONITOR_DIR=
}
