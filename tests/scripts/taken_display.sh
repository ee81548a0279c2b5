#!/usr/bin/env bash
# A display number asked for that another X server holds is refused with the
# reason, for the test desktop and the multi-monitor one alike, never shared
# with that server; a free number asked for is taken.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/scripts/packages.sh"
source "$here/scripts/desktop.sh"
source "$here/scripts/multimonitor.sh"
work=$(mktemp -d)
foreign=
cleanup() {
  [ -z "$foreign" ] || { kill "$foreign" 2>/dev/null; wait "$foreign" 2>/dev/null; } || true
  rm -f "/tmp/.X$lock_only-lock"
  rm -rf "$work"
}
lock_only=
trap cleanup EXIT
fail=0

# A foreign server without access control, as a forgotten one may be: any
# client, ours too, would be let in.
Xvfb -displayfd 3 -nolisten tcp 3>"$work/foreign" >/dev/null 2>&1 &
foreign=$!
for _ in $(seq 300); do
  grep -q '[0-9]' "$work/foreign" && break
  kill -0 "$foreign" || { echo "FAIL: the foreign Xvfb did not start"; exit 1; }
  sleep 0.1
done
taken=$(tr -dc '0-9' <"$work/foreign")

# A free number, and one whose only trace is a lock file (a server starting).
free_number() {
  local n
  for n in $(seq 400 999); do
    [ "$n" = "$taken" ] || [ "$n" = "${lock_only:-}" ] || display_taken "$n" >/dev/null || { echo "$n"; return; }
  done
  return 1
}
lock_only=$(free_number)
printf '%10d\n' $$ >"/tmp/.X$lock_only-lock"
free=$(free_number)

# Each row: the start function and the number; it must fail with a message
# naming the display as taken, and leave DISPLAY alone.
for row in "desktop_start $taken" "desktop_start $lock_only" "multimonitor_start $taken"; do
  set -- $row
  result=$( (
    export DISPLAY=:none
    trap 'desktop_stop; multimonitor_stop' EXIT
    if "$1" "$2" 2>"$work/err"; then echo "started on $DISPLAY"; else echo "refused, DISPLAY=$DISPLAY"; fi
    cat "$work/err"
  ))
  if ! grep -q "^refused, DISPLAY=:none$" <<<"$result" || ! grep -q "display :$2 is taken" <<<"$result"; then
    echo "FAIL: $row:"
    echo "$result"
    fail=1
  fi
done

result=$( (
  trap desktop_stop EXIT
  desktop_start "$free" && echo "started on $DISPLAY" && xdpyinfo >/dev/null && echo answers
) 2>&1)
if [ "$result" != "started on :$free
answers" ]; then
  echo "FAIL: desktop_start $free (a free display):"
  echo "$result"
  fail=1
fi

[ $fail = 0 ] && echo PASS
exit $fail
