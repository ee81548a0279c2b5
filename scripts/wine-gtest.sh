#!/usr/bin/env bash
# Runs a Windows test program under Wine (scripts/wine-run.sh): CTest's
# emulator for the Windows tests. Wine's server kills a process whose Unix
# side has not ended about half a second after its last thread did, and on
# a loaded machine a test program that has finished is then reported as
# killed. So a test run writes its result to a file, and a program killed
# after writing that its tests passed has passed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
case " $* " in
  *" --gtest_filter="*) ;;
  *) exec "$here/wine-run.sh" "$@" ;; # listing the tests, or another program
esac
result=$(mktemp --suffix=.xml)
output=$(mktemp)
trap 'rm -f "$result" "$output"' EXIT
run() {
  "$here/wine-run.sh" "$@" "--gtest_output=xml:Z:${result//\//\\}" >"$output" 2>&1
  status=$?
  cat "$output"
}
run "$@"
# Rarely (a few times in thousands of starts, on a loaded machine) Wine ends
# a program before its first line, with no output at all. A program that
# printed nothing and wrote no result never ran a test: it is started once
# more. A program that cannot start fails the second time as well.
if [ "$status" -ne 0 ] && [ ! -s "$output" ] && [ ! -s "$result" ]; then
  echo "Wine ended the test program with status $status before it printed anything; starting it once more."
  run "$@"
fi
if [ "$status" -eq 137 ] && grep -q '<testsuites [^>]*failures="0"[^>]*errors="0"' "$result"; then
  echo "Wine killed the test program as it ended, after it had written that its tests passed."
  exit 0
fi
exit "$status"
