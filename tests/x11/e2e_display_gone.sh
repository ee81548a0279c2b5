#!/usr/bin/env bash
# The X server going away in the middle of a recording: Qt's xcb plugin ends
# the program then; the program keeps the recording first, as a GIF that
# giflib decodes at the path it prints, with frames and no more time than
# was recorded, and a note beside its settings; the next start says where in
# a message box, and the note is gone. The servers are private ones started
# here, so the suite's desktop (DISPLAY) survives. $1 is the program, TAMROW_GIF_PIXELS the giflib
# decoder (tests/windows/gif_pixels.cpp).
set -euo pipefail
program=${1:?usage: $0 PROGRAM}
gif_pixels=$(realpath "${TAMROW_GIF_PIXELS:?TAMROW_GIF_PIXELS names the GIF decoder}")
fail() { echo "FAIL: $*" >&2; [ -f "${log:-}" ] && cat "$log" >&2; exit 1; }

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/desktop.sh"
source "$here/../support/e2e_waits.sh"

work=$(mktemp -d)
log=$work/program.log
pid=
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  desktop_stop
  rm -rf "$work"
}
trap cleanup EXIT
unset QT_QPA_PLATFORMTHEME

desktop_start || fail "no private X server"
server=${TAMROW_DESKTOP_PIDS[0]}

mkdir -p "$work/bin" "$work/home" "$work/run"
chmod 700 "$work/run"
cp "$program" "$work/bin/tamrow"
# Through env, which becomes the program: one started in the background has
# $! as its PID.
tamrow() {
  env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run" "$work/bin/tamrow" "$@"
}
start_tamrow() {
  env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run" \
    "$work/bin/tamrow" >"$log" 2>&1 &
  pid=$!
}
ended() { ! kill -0 "$pid" 2>/dev/null; }
saved_probe() { tamrow --save "$work/probe.gif" >/dev/null 2>&1; }

start_tamrow
wait_until "the main window" has_window '^Tamrow$'
started_ns=$(date +%s%N)
tamrow --start full || fail "--start full refused"
# A save goes through once a frame is in; the recording runs on, unsaved.
wait_until "a frame recorded" saved_probe

kill -KILL "$server"
{ wait "$server" || true; } 2>/dev/null
wait_until "the program to end with its X server" ended
recorded_cs=$((($(date +%s%N) - started_ns) / 10000000))
code=0
wait "$pid" || code=$?
pid=
[ "$code" -lt 128 ] || fail "it ended by a signal (exit code $code)"
grep -q "The X11 connection broke" "$log" || fail "Qt's reason is not in the output"
grep -q -E "Sanitizer|runtime error:" "$log" && fail "a sanitizer's report"

kept=$(sed -n 's/^Tamrow: 桌面连接已断开,录制已保存到 //p' "$log")
[ -n "$kept" ] || fail "no path printed"
[ -f "$kept" ] || fail "nothing at $kept"
decoded=$("$gif_pixels" "$kept" --delays) || fail "giflib rejects $kept"
frames=$(awk '/^frames/ {print $2}' <<<"$decoded")
delays=$(awk '/^delays/ {print $2}' <<<"$decoded")
[ "$frames" -gt 0 ] || fail "no frames in $kept"
[ "$delays" -le "$recorded_cs" ] || fail "delays of $delays cs for $recorded_cs cs recorded"
[ "$(cat "$work/bin/kovripRescued")" = "$kept" ] || fail "no note naming $kept"
echo "ok: $frames frames, $delays cs of $recorded_cs cs recorded, kept at $kept"

# The next start, on a new desktop.
desktop_stop
desktop_start || fail "no second private X server"
log=$work/next.log
start_tamrow
wait_until "the message box of the kept recording" has_window '^Tamrow提示$'
[ -e "$work/bin/kovripRescued" ] && fail "the note outlived its message box"
kill -TERM "$pid"
wait_until "the program to end" ended
wait "$pid" || fail "the next start ended with code $?"
pid=
echo "ok: the next start said where, once"
