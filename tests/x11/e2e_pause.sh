#!/usr/bin/env bash
# A recording of the real program with a pause: started, paused and resumed
# by --pause, then by its hot key Ctrl+F2, stopped and saved by the command
# line, while the pointer moves all along. The GIF giflib decodes lasts as
# long as the time recorded, the pauses left out. $1 is the program,
# TAMROW_GIF_PIXELS the giflib decoder (tests/windows/gif_pixels.cpp);
# DISPLAY is a private desktop with a window manager.
set -euo pipefail
source "$(dirname "$0")/../support/e2e_program.sh"

now_ms() { date +%s%3N; }
tamrow() { timeout 200 "$work/bin/tamrow" "$@" || fail "tamrow $* exited $?"; }
# Moves the pointer inside the area for $1 seconds, so that the
# screen changes at every tick.
move_pointer() {
  local end=$(($(now_ms) + $1 * 1000)) x=20
  while [ "$(now_ms)" -lt "$end" ]; do
    x=$(((x + 7) % 180 + 10))
    xdotool mousemove "$x" 60
    sleep 0.05
  done
}

"$work/bin/tamrow" >"$work/program.log" 2>&1 &
pid=$!
pids+=("$pid")
wait_until "the main window" has_window '^Tamrow$'

# Each moment is known between the command's sending and its answer: the
# recorded time lies between the shortest and the longest it can be.
s0=$(now_ms); tamrow --start 0,0,200,120; s1=$(now_ms)
move_pointer 2
p0=$(now_ms); tamrow --pause; p1=$(now_ms)
move_pointer 3
r0=$(now_ms); tamrow --pause; r1=$(now_ms)
move_pointer 2

# The hot key pauses too. Its press takes effect a moment after xdotool
# sent it (allowed up to kKeySlackMs): the pause it
# makes is at least that much shorter than the wait before the resume.
k0=$(now_ms)
xdotool key ctrl+F2
sleep 3
move_pointer 1
k1=$(now_ms); tamrow --pause; k2=$(now_ms)
move_pointer 1
e0=$(now_ms); tamrow --stop; e1=$(now_ms)
tamrow --save "$work/out/paused.gif"

decoded=$("$gif_pixels" "$work/out/paused.gif" --delays) || fail "giflib rejects the file"
frames=$(awk '/^frames/ {print $2}' <<<"$decoded")
delays=$(awk '/^delays/ {print $2}' <<<"$decoded")
[ "$frames" -gt 3 ] || fail "only $frames frames ($delays cs)"

kKeySlackMs=1000
key_pause_least=$((k1 - k0 - kKeySlackMs))
longest_ms=$(((e1 - s0) - (r0 - p1) - key_pause_least))
shortest_ms=$(((e0 - s1) - (r1 - p0) - (k2 - k0)))
# The delays are whole hundredths, each moment rounded down. Without the
# pauses the file would last 7 s longer; with a hot key that did nothing,
# the --pause after it would have paused instead, and the file would end
# there, at least 2 s longer than it may.
[ "$((delays * 10))" -le "$((longest_ms + 10))" ] ||
  fail "delays of $delays cs, longer than the $longest_ms ms recorded at most"
[ "$((delays * 10))" -ge "$((shortest_ms - 20))" ] ||
  fail "delays of $delays cs, shorter than the $shortest_ms ms recorded at least"
grep -q -E "Sanitizer|runtime error:" "$work/program.log" && fail "a sanitizer's report"
echo "ok: $frames frames, $delays cs, recorded $shortest_ms..$longest_ms ms"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pids=()  # ended and waited for: nothing left to stop
[ "$status" = 0 ] || fail "the program ended with code $status"
echo PASS
