# The set-up of the end-to-end scripts that drive one copy of the program on
# a private desktop, sourced right after `set -euo pipefail`. $1 is the
# program, TAMROW_GIF_PIXELS the giflib decoder (tests/windows/gif_pixels.cpp);
# DISPLAY is a private desktop with a window manager. It gives:
#   program, gif_pixels  the program given and the decoder;
#   work                 a folder removed at exit, holding the copy of the
#                        program in bin/, its runtime folder run/ and out/
#                        for the GIFs;
#   pids                 processes the script starts, ended at exit;
#   fail, run, expect, has_main_window and the waits of e2e_waits.sh.
program=${1:?usage: $0 PROGRAM}
gif_pixels=$(realpath "${TAMROW_GIF_PIXELS:?TAMROW_GIF_PIXELS names the GIF decoder}")
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set" >&2; exit 1; }
fail() {
  echo "FAIL: $*" >&2
  [ -s "${work:-}/program.log" ] && { echo "--- program output" >&2; cat "$work/program.log" >&2; }
  exit 1
}

work=$(mktemp -d)
pids=()
stop_pid() {  # ends one process of ours by its PID and waits until it is gone
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 1 300); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null || true
}
cleanup() {
  for p in "${pids[@]}"; do stop_pid "$p"; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/bin" "$work/run" "$work/out"
cp "$program" "$work/bin/tamrow"
export XDG_RUNTIME_DIR="$work/run"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORMTHEME
source "$(dirname "${BASH_SOURCE[0]}")/e2e_waits.sh"

# How long one command line may take before it is called hung.
E2E_RUN_TIMEOUT_S=200
# run ARGS...: the command line, bounded from outside too; sets code, out, err.
run() {
  code=0
  timeout "$E2E_RUN_TIMEOUT_S" "$work/bin/tamrow" "$@" >"$work/out.txt" 2>"$work/err.txt" || code=$?
  out=$(cat "$work/out.txt")
  err=$(cat "$work/err.txt")
}
# expect CODE TEXT ARGS...: exit code CODE and TEXT (may be empty) on stderr.
expect() {
  local want=$1 text=$2
  shift 2
  run "$@"
  [ "$code" = "$want" ] || fail "tamrow $* exited $code, not $want (stderr: $err)"
  [[ "$err" == *"$text"* ]] || fail "tamrow $* printed '$err', not '$text'"
  if [ "$want" = 0 ]; then [ -z "$err" ] || fail "tamrow $* succeeded but printed '$err'"; fi
}
main_windows() { xdotool search --onlyvisible --name '^Tamrow$' 2>/dev/null || true; }
has_main_window() { [ -n "$(main_windows)" ]; }
