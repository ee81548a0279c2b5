#!/usr/bin/env bash
# The program ended by SIGTERM, SIGINT or SIGHUP (a logout, kill, Ctrl+C)
# while its preview plays: it removes the preview's folder, ends with code 0
# and leaves no window. Both a portable copy (kovripTemp beside it) and an
# installed one (a private folder in TMPDIR). Then SIGTERM during a
# recording: the same, and the terminal is told the recording was not saved.
# $1 is the program; DISPLAY is a private desktop.
set -euo pipefail
program=${1:?usage: $0 PROGRAM}
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set" >&2; exit 1; }
fail() { echo "FAIL: $*" >&2; [ -f "${log:-}" ] && cat "$log" >&2; exit 1; }

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
unset QT_QPA_PLATFORMTHEME

source "$(dirname "$0")/../support/e2e_waits.sh"
ended() { ! kill -0 "$pid" 2>/dev/null; }

# One copy of each kind; each gets its own home, runtime and temporary
# folders, so that nothing is shared between runs.
make_copy() {
  local copy=$work/$1
  mkdir -p "$copy/bin" "$copy/home" "$copy/tmp" "$copy/run"
  chmod 700 "$copy/run"
  cp "$program" "$copy/bin/tamrow"
  if [ "$1" = installed ]; then
    mkdir -p "$copy/share/applications"
    : >"$copy/share/applications/org.tamrow.Tamrow.desktop"
  fi
}
make_copy portable
make_copy installed

preview_files() {
  local copy=$work/$1
  if [ "$1" = portable ]; then
    [ -e "$copy/bin/kovripTemp" ] && echo "$copy/bin/kovripTemp"
  else
    compgen -G "$copy/tmp/tamrow-preview-*" || true
  fi
}
has_preview_files() { [ -n "$(preview_files "$1")" ]; }

# Started as from a terminal: a shell without job control (as here) starts
# background commands with SIGINT ignored, which the program keeps.
start_copy() {
  local copy=$work/$1
  HOME=$copy/home XDG_CONFIG_HOME=$copy/home/.config TMPDIR=$copy/tmp XDG_RUNTIME_DIR=$copy/run \
    env --default-signal=TERM,INT,HUP "$copy/bin/tamrow" >"$log" 2>&1 &
  pid=$!
}

for kind in portable installed; do
  for signal in TERM INT HUP; do
    log=$work/$kind-$signal.log
    start_copy "$kind"
    wait_until "the main window" has_window '^Tamrow$'
    # F3 before any recording opens the preview all the same.
    xdotool key F3
    wait_until "the preview" has_window '^预览动画$'
    has_preview_files "$kind" || fail "$kind: no preview files while the preview plays"

    kill -s "$signal" "$pid"
    wait_until "the program to end after SIG$signal" ended
    code=0
    wait "$pid" || code=$?
    pid=
    [ "$code" = 0 ] || fail "$kind, SIG$signal: exit code $code"
    [ -z "$(preview_files "$kind")" ] || fail "$kind, SIG$signal: left $(preview_files "$kind")"
    has_window '^预览动画$' && fail "$kind, SIG$signal: the preview window outlived the program"
    has_window '^Tamrow$' && fail "$kind, SIG$signal: the main window outlived the program"
    echo "ok: $kind, SIG$signal"
  done
done

log=$work/recording.log
start_copy portable
wait_until "the main window" has_window '^Tamrow$'
# 全屏模式, at its place in the window, then F1 (which needs no offered Start).
xdotool mousemove --window "$(window '^Tamrow$')" 30 27 click 1
xdotool key F1
hidden() { ! has_window '^Tamrow$'; }
wait_until "the recording to start" hidden
xdotool key F3
wait_until "the preview of the recording" has_window '^预览动画$'
kill -s TERM "$pid"
wait_until "the program to end after SIGTERM while recording" ended
code=0
wait "$pid" || code=$?
pid=
[ "$code" = 0 ] || fail "recording, SIGTERM: exit code $code"
[ -z "$(preview_files portable)" ] || fail "recording, SIGTERM: left $(preview_files portable)"
grep -q '录制信息未保存' "$log" || fail "recording, SIGTERM: the unsaved recording was not mentioned"
echo "ok: recording, SIGTERM"
echo PASS
