#!/usr/bin/env bash
# The countdown before a recording on the real program, set to 2 seconds in
# config.ini: `--start` of the whole screen returns only once the recording
# has begun, after the countdown; the countdown's window showed meanwhile
# inside the screen at its top-right corner, and the GIF's first frame does
# not hold it there; the GIF's time is the recording's, not the
# countdown's. Then Esc and F2 during a countdown call it off, and the
# waiting `--start` says so. $1 is the program, TAMROW_GIF_PIXELS the giflib
# decoder (tests/windows/gif_pixels.cpp); DISPLAY is a private desktop with
# a window manager.
set -euo pipefail
source "$(dirname "$0")/../support/e2e_program.sh"
printf '[录制]\r\n倒计时=2\r\n' | iconv -f UTF-8 -t GBK >"$work/bin/config.ini"
now_ms() { date +%s%3N; }
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
# The countdown's window (120 x 120, on the screen's top-right corner,
# 8 pixels in) as the server lists it: "+X+Y" once it is mapped.
countdown_x=$((screen_w - 8 - 120))
countdown_y=8
# The tree lists unmapped windows too: each one there is asked whether it shows.
countdown_shown() {
  local tree id
  tree=$(xwininfo -root -tree 2>/dev/null || true)
  for id in $(awk -v at=" 120x120+$countdown_x+$countdown_y " 'index($0, at) {print $1}' <<<"$tree"); do
    [[ "$(xwininfo -id "$id" 2>/dev/null || true)" == *IsViewable* ]] && return 0
  done
  return 1
}

"$work/bin/tamrow" >"$work/program.log" 2>&1 &
pids+=("$!")
wait_until "the main window" has_main_window

# The start, in the background so that the countdown can be seen meanwhile.
started_at=$(now_ms)
( code=0; timeout 200 "$work/bin/tamrow" --start full >/dev/null 2>"$work/start.err" || code=$?
  echo "$code $(date +%s%3N)" >"$work/start.done" ) &
pids+=("$!")
wait_until "the countdown's window" countdown_shown
[ ! -e "$work/start.done" ] || fail "--start returned during the countdown"
wait_until "--start to return" test -s "$work/start.done"
read -r start_code returned_at <"$work/start.done"
[ "$start_code" = 0 ] || fail "--start exited $start_code ($(cat "$work/start.err"))"
[ $((returned_at - started_at)) -ge 2000 ] ||
  fail "--start returned after $((returned_at - started_at)) ms, before the countdown's 2 s"
countdown_shown && fail "the countdown window still shows while recording"

# Some changes, so that frames follow the first.
for x in 100 300 500 700; do
  xdotool mousemove "$x" 200
  sleep 0.2
done
run --stop
[ "$code" = 0 ] || fail "--stop exited $code ($err)"
stopped_at=$(now_ms)
run --save "$work/out/C.gif"
[ "$code" = 0 ] || fail "--save exited $code ($err)"

# The recording's time, not the countdown's: its delays are no longer than
# from the answer to the stop (with a tenth for the stop's own frame).
delays=$("$gif_pixels" "$work/out/C.gif" --delays | awk '/^delays/ {print $2}')
[ $((delays * 10)) -le $((stopped_at - returned_at + 100)) ] ||
  fail "the GIF lasts ${delays}0 ms, more than the $((stopped_at - returned_at)) ms recorded"
# Where the countdown was, the first frame shows what the last one shows
# there (the desktop, unchanged), never the countdown's dark square.
for dx in 10 40 60 80 110; do
  for dy in 10 60 110; do
    x=$((countdown_x + dx)) y=$((countdown_y + dy))
    colours=$("$gif_pixels" "$work/out/C.gif" "$x" "$y" | tail -n +4)
    first=$(head -n 1 <<<"$colours")
    last=$(grep -v none <<<"$colours" | tail -n 1)
    [ "$first" != 202020 ] || fail "the first frame holds the countdown at $x,$y"
    [ "$first" = "$last" ] || fail "the first frame shows $first at $x,$y, the desktop is $last"
  done
done

# Esc, then F2, during a countdown: the waiting start says it was called off.
for key in Escape F2; do
  rm -f "$work/start.done"
  ( code=0; timeout 200 "$work/bin/tamrow" --start full >/dev/null 2>"$work/start.err" || code=$?
    echo "$code" >"$work/start.done" ) &
  pids+=("$!")
  wait_until "the countdown's window" countdown_shown
  [ ! -e "$work/start.done" ] || fail "--start returned during the countdown ($(cat "$work/start.err"))"
  xdotool key "$key"
  wait_until "--start to return after $key" test -s "$work/start.done"
  [ "$(cat "$work/start.done")" = 1 ] || fail "--start after $key exited $(cat "$work/start.done")"
  grep -q "倒计时已取消" "$work/start.err" || fail "--start after $key said '$(cat "$work/start.err")'"
  wait_until "the countdown's window to go" eval '! countdown_shown'
done
echo PASS
