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
trap 'rm -f "$result"' EXIT
"$here/wine-run.sh" "$@" "--gtest_output=xml:Z:${result//\//\\}"
status=$?
if [ "$status" -eq 137 ] && grep -q '<testsuites [^>]*failures="0"[^>]*errors="0"' "$result"; then
  echo "Wine killed the test program as it ended, after it had written that its tests passed."
  exit 0
fi
exit "$status"
