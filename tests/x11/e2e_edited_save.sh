#!/usr/bin/env bash
# --save with edits on the real program: a full-screen recording saved
# whole, then trimmed, cropped and scaled into a GIF that giflib decodes at
# the size and the length asked for; edits that cannot be written refused
# with their reason, the recording still saveable. $1 is the program,
# TAMROW_GIF_PIXELS the giflib decoder (tests/windows/gif_pixels.cpp);
# DISPLAY is a private desktop with a window manager.
set -euo pipefail
source "$(dirname "$0")/../support/e2e_program.sh"
# A scaled save of the whole screen takes longer than the other commands.
E2E_RUN_TIMEOUT_S=280
# gif_facts FILE: "W H FRAMES DELAYS" as giflib decodes it.
gif_facts() {
  local size frames
  size=$("$gif_pixels" "$1" 0 0 | awk '/^size/ {print $2, $3}')
  frames=$("$gif_pixels" "$1" --delays | awk '/^frames/ {f=$2} /^delays/ {d=$2} END {print f, d}')
  echo "$size $frames"
}

"$work/bin/tamrow" >"$work/program.log" 2>&1 &
pid=$!
pids+=("$pid")
wait_until "the main window" has_main_window

expect 2 "只用于 --save" --stop --from 1
expect 2 "未知的质量 'best'" --save "$work/out/x.gif" --quality best
expect 2 "--cut '3-1'" --save "$work/out/x.gif" --cut 3-1
expect 2 "--scale '60'" --save "$work/out/x.gif" --scale 60

expect 0 "" --start full
# About four seconds of a moving pointer, so that there are many frames.
for i in $(seq 1 20); do
  xdotool mousemove "$((50 + i * 30))" "$((100 + i * 10))"
  sleep 0.2
done
expect 0 "" --stop

expect 0 "" --save "$work/out/whole.gif"
read -r w h frames total < <(gif_facts "$work/out/whole.gif")
[ "$frames" -ge 2 ] || fail "the recording has $frames frames"
[ "$total" -ge 250 ] || fail "the recording lasts only $total cs"

# Trimmed to 0.5 s .. 2.5 s with 0.5 s cut out, a 400 x 300 crop at 50 %.
expect 0 "" --save "$work/out/edited.gif" --from 0.5 --to 2.5 --cut 1-1.5 --crop 20,30,400,300 --scale 50
read -r ew eh eframes etotal < <(gif_facts "$work/out/edited.gif")
[ "$ew $eh" = "200 150" ] || fail "the edited GIF is $ew x $eh, not 200 x 150"
[ "$etotal" = 150 ] || fail "the edited GIF lasts $etotal cs, not 150"
[ "$eframes" -ge 1 ] || fail "the edited GIF has no frame"

# A size limit: the file fits, or no setting reaches it.
expect 0 "" --save "$work/out/fit.gif" --max-bytes "$(( $(stat -c %s "$work/out/whole.gif") / 2 ))"
[ "$(stat -c %s "$work/out/fit.gif")" -le "$(( $(stat -c %s "$work/out/whole.gif") / 2 ))" ] ||
  fail "the fitted GIF is larger than its limit"
expect 1 "does not fit in 10 bytes at the smallest setting" --save "$work/out/tiny.gif" --max-bytes 10
[ ! -e "$work/out/tiny.gif" ] || fail "a size limit no setting reaches wrote a file"
expect 1 "leave nothing" --save "$work/out/none.gif" --from 1000
expect 1 "outside the picture" --save "$work/out/none.gif" --crop 30000,0,10,10
expect 1 "no size" --save "$work/out/none.gif" --crop 10,10,0,50
[ ! -e "$work/out/none.gif" ] || fail "a refused edit wrote a file"
# The refusals left the recording as it was: it still saves whole.
expect 0 "" --save "$work/out/again.gif"
cmp -s "$work/out/whole.gif" "$work/out/again.gif" || fail "the recording changed after the refused edits"

# Ended while a save with edits re-encodes: the worker is called off before
# the program's state goes, nothing half-written is left, the end is clean.
(timeout 280 "$work/bin/tamrow" --save "$work/out/ending.gif" --from 0.1 --scale 75 --quality low \
  >/dev/null 2>"$work/ending.err" || true) &
client=$!
# Long enough for the request to arrive and the worker to start; should the
# save be done by then, the end is still checked.
sleep 0.5
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
wait "$client" || true
[ "$status" = 0 ] || fail "the program ended with code $status"
if [ -e "$work/out/ending.gif" ]; then
  "$gif_pixels" "$work/out/ending.gif" --delays >/dev/null || fail "the save cut short by the end left a broken file"
fi
leftovers=$(find "$work/out" -name '.*tamrow-tmp*')
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"
echo PASS
