#!/usr/bin/env bash
# The apt sources of each form a Debian 12 system may have become source
# entries that apt itself reads as such: the one-line sources.list that
# debootstrap leaves, the deb822 debian.sources of Debian's images, and .list
# files with options, comments and a line given twice. apt is asked which
# Sources indices it would fetch (no network).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/scripts/apt-sources.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# Each case: a folder standing for /etc/apt, and the Sources indices apt
# must then want, one "uri suite component" a line.
case_etc() { rm -rf "$work/etc" "$work/out"; mkdir -p "$work/etc/sources.list.d"; }
check() { # check NAME EXPECTED
  local name=$1 expected=$2 got
  if ! apt_source_entries "$work/etc" "$work/out" 2>"$work/err"; then
    echo "FAIL: $name: apt_source_entries failed: $(cat "$work/err")"
    fail=1
    return
  fi
  mkdir -p "$work/lists/partial" "$work/cache/archives/partial"
  got=$( (apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/out" \
    -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" --print-uris update 2>&1 || true) |
    sed -n -E "s|^'([^']*)/dists/([^/']*)/([^/']*)/source/Sources[^']*'.*|\1 \2 \3|p" | sort -u)
  if [ "$got" != "$(sort -u <<<"$expected")" ]; then
    echo "FAIL: $name: apt would fetch the sources of"
    echo "$got"
    echo "instead of"
    echo "$expected"
    fail=1
  fi
}

case_etc
echo 'deb http://deb.debian.org/debian bookworm main' >"$work/etc/sources.list"
check "one-line sources.list of debootstrap" "http://deb.debian.org/debian bookworm main"

case_etc
printf '# See sources.list(5)\n' >"$work/etc/sources.list"
cat >"$work/etc/sources.list.d/debian.sources" <<'SOURCES'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main contrib

types: deb
URIs: http://example.invalid/off
Suites: bookworm
Components: main
Enabled: no
SOURCES
check "deb822 debian.sources" "http://deb.debian.org/debian bookworm main
http://deb.debian.org/debian bookworm-updates main
http://deb.debian.org/debian-security bookworm-security main
http://deb.debian.org/debian-security bookworm-security contrib"

case_etc
cat >"$work/etc/sources.list" <<'LIST'
# deb http://example.invalid/commented bookworm main
  deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main contrib # comment
deb-src [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main contrib
LIST
echo 'deb http://deb.debian.org/debian bookworm-updates main' >"$work/etc/sources.list.d/updates.list"
check "one-line lists with options, comments and a repeated line" "http://deb.debian.org/debian bookworm main
http://deb.debian.org/debian bookworm contrib
http://deb.debian.org/debian bookworm-updates main"

case_etc
printf '# nothing here\n' >"$work/etc/sources.list"
if apt_source_entries "$work/etc" "$work/out" 2>/dev/null; then
  echo "FAIL: no sources at all was taken as a success"
  fail=1
fi

[ $fail = 0 ] && echo PASS
exit $fail
