#!/usr/bin/env bash
# The frame tick's soak (bench_tick --soak) on both Linux paths, one after
# the other on the same machine: `bench/wayland_vs_x11.sh BENCH_TICK
# [SECONDS] [INTERVAL_MS] [CORES]` runs it on a 1920x1080 Xvfb desktop (scripts/desktop.sh,
# polled X11 snapshots) and on the headless Wayland session
# (scripts/wayland-session.sh, the portal's PipeWire stream), a 640x480
# window animating in both, pinned to CORES (4-14 by default). Each run
# prints bench_tick's report and the CPU seconds the display servers spent
# meanwhile (Xvfb; sway, the wlroots portal and PipeWire), which bench_tick
# cannot see.
set -euo pipefail
bench=$(readlink -f "$1")
seconds=${2:-30}
interval=${3:-50}
cores=${4:-4-14}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/packages.sh"

# utime + stime of the processes, in seconds.
cpu_of() {
  local total=0 pid ticks
  for pid in "$@"; do
    ticks=$(awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat" 2>/dev/null || echo 0)
    total=$((total + ticks))
  done
  awk -v t="$total" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", t / hz }'
}

run_soak() {
  local before after
  before=$(cpu_of "$@")
  taskset -c "$cores" "$bench" --soak "$seconds" --interval "$interval"
  after=$(cpu_of "$@")
  awk -v a="$after" -v b="$before" 'BEGIN { printf "display servers: %.2f s CPU during the soak\n", a - b }'
}

echo "== X11 (Xvfb, polled snapshots)"
(
  source "$here/../scripts/desktop.sh"
  trap desktop_stop EXIT
  TAMROW_DESKTOP_SIZE=1920x1080 desktop_start
  unset WAYLAND_DISPLAY TAMROW_PLATFORM
  QT_QPA_PLATFORM=xcb run_soak "${TAMROW_DESKTOP_PIDS[0]}"
)

echo "== Wayland (sway, the wlroots portal's PipeWire stream)"
(
  source "$here/../scripts/wayland-session.sh"
  trap wayland_stop EXIT
  wayland_start
  unset DISPLAY XAUTHORITY TAMROW_PLATFORM
  # The animation floats at its own size and place, as on X11 (sway would tile it
  # over the whole output).
  swaymsg 'for_window [title="bench animation"] "floating enable, move position 200 px 150 px"' >/dev/null
  pids=()
  for name in sway portal-wlr pipewire; do pids+=("$(cat "$TAMROW_WAYLAND_DIR/$name.pid")"); done
  QT_QPA_PLATFORM=wayland QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none run_soak "${pids[@]}"
)
