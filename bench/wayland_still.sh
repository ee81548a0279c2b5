#!/usr/bin/env bash
# A still screen on the headless Wayland session: `bench/wayland_still.sh
# TAMROW_BINARY [SECONDS]` starts the session (scripts/wayland-session.sh),
# runs the program, records the whole screen for SECONDS (600 by default)
# while nothing on it changes, stops, saves, and prints how many frames the
# GIF holds and how long the first frame after `--start` took (the time
# `tamrow --start full` takes to return: it returns once the first frame is
# taken), against a command that does nothing (a refused stop) and a second
# start through the grant the run holds. Everything it starts ends by its PID.
set -euo pipefail
binary=$(readlink -f "$1")
seconds=${2:-600}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/packages.sh"
source "$here/../scripts/wayland-session.sh"
work=$(mktemp -d)
program_pid=
finish() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null || true
  wayland_stop
  rm -rf "$work"
}
trap finish EXIT
wayland_start
unset DISPLAY XAUTHORITY TAMROW_PLATFORM
export QT_QPA_PLATFORM=wayland QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none HOME="$work" XDG_CONFIG_HOME="$work/config"
mkdir -p "$work/bin"
cp "$binary" "$work/bin/tamrow"
"$work/bin/tamrow" >"$work/tamrow.log" 2>&1 &
program_pid=$!
# It answers once it runs: "--stop" then says that nothing is recorded.
for _ in $(seq 300); do
  "$work/bin/tamrow" --stop 2>&1 | grep -q '没有正在进行的录制' && break
  sleep 0.1
done
# What a command costs without any work: a refused stop.
start_ns=$(date +%s%N)
"$work/bin/tamrow" --stop 2>/dev/null || true
idle_ms=$((($(date +%s%N) - start_ns) / 1000000))
start_ns=$(date +%s%N)
"$work/bin/tamrow" --start full
first_ms=$((($(date +%s%N) - start_ns) / 1000000))
sleep "$seconds"
"$work/bin/tamrow" --stop
"$work/bin/tamrow" --save "$work/still.gif"
# The GIF's image blocks, walked block by block.
frames=$(python3 - "$work/still.gif" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
def table(flags):
    return 3 * (2 << (flags & 7)) if flags & 0x80 else 0
def skip(i):
    while data[i]:
        i += 1 + data[i]
    return i + 1
i, count = 13 + table(data[10]), 0
while data[i] != 0x3B:
    if data[i] == 0x21:
        i = skip(i + 2)
    else:
        count += 1
        i = skip(i + 10 + table(data[i + 9]) + 1)
print(count)
PY
)
# A second recording of the same run, through the grant it holds.
start_ns=$(date +%s%N)
"$work/bin/tamrow" --start full
again_ms=$((($(date +%s%N) - start_ns) / 1000000))
"$work/bin/tamrow" --stop
echo "first frame after --start: ${first_ms} ms (the whole command; a refused --stop takes ${idle_ms} ms;" \
  "a second start in the same run ${again_ms} ms)"
echo "a still screen for ${seconds} s: ${frames} frames in the GIF"
