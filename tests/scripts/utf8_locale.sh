#!/usr/bin/env bash
# ensure_utf8_locale gives a UTF-8 locale to callers that have none, and
# gives it so that a program started later with a locale of its own (as
# the Windows tests under Wine start with a Chinese one) still gets that one.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
fail=0

# Each row: the caller's locale variables (none, or one or two NAME=VALUE).
while IFS= read -r row; do
  # shellcheck disable=SC2086
  got=$(env -i PATH="$PATH" $row bash -c '
    source "$1/scripts/packages.sh"
    ensure_utf8_locale
    echo "charmap=$(locale charmap 2>/dev/null)"
    # The category a later LANG sets, as a child of ours sees it.
    LANG=zh_CN.UTF-8 locale 2>/dev/null | grep "^LC_CTYPE="' sh "$here")
  expected='charmap=UTF-8
LC_CTYPE="zh_CN.UTF-8"'
  if [ "$got" != "$expected" ]; then
    echo "FAIL: caller with '${row:-no locale}': got"
    echo "$got"
    fail=1
  fi
done <<'ROWS'

LANG=C
LC_ALL=POSIX
LC_ALL=C LANG=C.UTF-8
LC_CTYPE=C LANG=C.UTF-8
LANG=xx_XX.ISO-8859-1
LANG=C.UTF-8
ROWS

[ $fail = 0 ] && echo PASS
exit $fail
