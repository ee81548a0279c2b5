#!/usr/bin/env bash
# The real program's command line, and a second start while one runs: the
# second shows the first one's main window (centred, as the tray icon's left
# click does) and ends with code 0, leaving one program with its hot keys.
# $1 is the program; DISPLAY is a private desktop with a window manager.
set -euo pipefail
program=${1:?usage: $0 PROGRAM}
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set" >&2; exit 1; }
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/bin" "$work/run"
cp "$program" "$work/bin/tamrow"
export XDG_RUNTIME_DIR="$work/run"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORMTHEME

# The options need no display.
out=$(DISPLAY= "$work/bin/tamrow" --version) || fail "--version exit code $?"
[[ "$out" =~ ^tamrow\ [0-9]+\.[0-9]+ ]] || fail "--version printed '$out'"
DISPLAY= "$work/bin/tamrow" --help | grep -q -- '--version' || fail "--help lists no options"
code=0
err=$(DISPLAY= "$work/bin/tamrow" --no-such-option 2>&1 >/dev/null) || code=$?
[ "$code" = 2 ] || fail "an unknown option gave exit code $code"
[[ "$err" == *no-such-option* ]] || fail "an unknown option printed '$err'"

main_windows() { xdotool search --onlyvisible --name '^Tamrow$' 2>/dev/null || true; }
window_x() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $4}'; }
# Conditions, evaluated afresh at every poll.
has_main_window() { [ -n "$(main_windows)" ]; }
moved_left_of() { [ "$(window_x "$win")" -lt "$1" ]; }
back_at_or_right_of() { [ "$(window_x "$win")" -ge "$1" ]; }
source "$(dirname "$0")/../support/e2e_waits.sh"

"$work/bin/tamrow" >"$work/first.log" 2>&1 &
pid=$!
wait_until "the main window" has_main_window
win=$(main_windows | head -n 1)
centred_x=$(window_x "$win")
xdotool windowmove "$win" 0 0
wait_until "the window to move away" moved_left_of "$centred_x"

code=0
timeout $((2 * E2E_DEADLINE_S)) "$work/bin/tamrow" >"$work/second.log" 2>&1 || code=$?
[ "$code" = 0 ] || { cat "$work/second.log" >&2; fail "the second start ended with code $code"; }
wait_until "the first window to be shown centred again" back_at_or_right_of "$centred_x"
[ "$(main_windows | wc -l)" = 1 ] || fail "more than one main window"
kill -0 "$pid" 2>/dev/null || fail "the first program ended"
echo PASS
