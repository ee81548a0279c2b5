#!/usr/bin/env bash
# An installed copy in a read-only program folder, started from its menu
# entry's Exec line: its settings are saved in the user's settings folder
# (the same bytes a portable copy writes beside itself), its preview works in
# a private folder, and nothing is written beside the executable.
# $1 is the program inside its build folder; DISPLAY is a private desktop.
set -euo pipefail
program=${1:?usage: $0 PROGRAM}
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)

# As root the read-only folder is a read-only bind mount, made in a mount
# namespace of this script's own so that nothing outlives it.
if [ "$(id -u)" = 0 ] && [ -z "${TAMROW_E2E_PRIVATE_MOUNTS:-}" ]; then
  exec env TAMROW_E2E_PRIVATE_MOUNTS=1 unshare --mount --propagation private bash "$0" "$@"
fi
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  mountpoint -q "$work/prefix/bin" 2>/dev/null && umount "$work/prefix/bin"
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

prefix=$work/prefix
cmake --install "$(dirname "$program")" --prefix "$prefix" >/dev/null
if [ "$(id -u)" = 0 ]; then
  mount --bind "$prefix/bin" "$prefix/bin"
  mount -o remount,ro,bind "$prefix/bin"
else
  chmod 555 "$prefix/bin"
fi
touch "$prefix/bin/probe" 2>/dev/null && fail "the program folder is writable"
before=$(ls -A "$prefix/bin")

mkdir -p "$work/home" "$work/tmp" "$work/run"
chmod 700 "$work/run"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/run
unset QT_QPA_PLATFORMTHEME

source "$(dirname "$0")/../support/e2e_waits.sh"
private_preview() { compgen -G "$TMPDIR/tamrow-preview-*" >/dev/null; }
no_private_preview() { ! private_preview; }

exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/org.tamrow.Tamrow.desktop")
PATH="$prefix/bin:$PATH" $exec_line >"$work/program.log" 2>&1 &
pid=$!
wait_until "the main window" has_window '^Tamrow$'

# F5, then the settings window's 确定 (at its place in the window) and the
# message that confirms the save.
xdotool key F5
wait_until "the settings window" has_window '^高级设置$'
settings=$(window '^高级设置$')
known=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort)
new_window() { comm -13 <(echo "$known") <(xdotool search --onlyvisible --name '' 2>/dev/null | sort) | head -n 1; }
has_new_window() { [ -n "$(new_window)" ]; }
xdotool windowactivate --sync "$settings" mousemove --window "$settings" 260 156 click 1
config=$XDG_CONFIG_HOME/tamrow/config.ini
wait_until "$config" test -f "$config"
cmp -s "$config" "$here/../unit/settings/fixtures/first_write.ini" || fail "config.ini differs from a portable copy's"
[ "$(stat -c %a "$XDG_CONFIG_HOME/tamrow")" = 700 ] || fail "the settings folder is not private"
# The message that confirms it, then the settings window's close box.
wait_until "the confirming message" has_new_window
message=$(new_window)
xdotool windowactivate --sync "$message" key Return
wait_until "the message to close" sh -c "! xwininfo -id $message 2>/dev/null | grep -q IsViewable"
xdotool windowactivate --sync "$settings" key alt+F4
wait_until "the settings window to close" has_no_window '^高级设置$'

# F3 previews (before any recording, what the encoder writes then).
xdotool key F3
wait_until "the preview" has_window '^预览动画$'
private_preview || fail "the preview is not in a private folder of $TMPDIR"
xdotool windowactivate --sync "$(window '^预览动画$')" key alt+F4
wait_until "the preview to close" has_no_window '^预览动画$'

# Closing removes the private folder; nothing was written beside the program.
xdotool windowactivate --sync "$(window '^Tamrow$')" key alt+F4
wait_until "the program to end" sh -c "! kill -0 $pid 2>/dev/null"
pid=
wait_until "the private folder to go" no_private_preview
[ "$(ls -A "$prefix/bin")" = "$before" ] || fail "files appeared beside the executable: $(ls -A "$prefix/bin")"
echo PASS
