# Waits and window lookups shared by the end-to-end scripts; sourced after
# they define fail().

# How long a wait for a condition goes on before it fails: long enough for a
# loaded two-core machine; a passing run waits only as long as it takes.
E2E_DEADLINE_S=30

# wait_until WHAT COMMAND...: runs COMMAND every tenth of a second until it
# succeeds; fails after E2E_DEADLINE_S.
wait_until() {
  local what=$1 tries=0
  shift
  until "$@"; do
    tries=$((tries + 1))
    [ $tries -gt $((E2E_DEADLINE_S * 10)) ] && fail "timed out waiting for $what"
    sleep 0.1
  done
}
# The first visible window whose name matches the regular expression.
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window "$1")" ]; }
has_no_window() { [ -z "$(window "$1")" ]; }
