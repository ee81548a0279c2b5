#!/usr/bin/env bash
# Builds the Windows program and its unit tests (scripts/windows-build.sh),
# runs the tests through Wine with CTest, then starts the real tamrow.exe
# under Wine on a private test desktop and takes a screenshot of its main
# window (build-windows/windows-main-window.png).
#   scripts/windows-test.sh [DISPLAY_NUMBER]
# The first run on a machine builds the Windows Qt into the cache (about ten
# minutes on 15 cores) and makes the Wine prefix; later runs reuse both.
# Fails when any part cannot run: no part is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/desktop.sh
ensure_utf8_locale
ensure_packages $TAMROW_DESKTOP_PACKAGES xdotool imagemagick

export TAMROW_WINDOWS_TESTS=ON
scripts/windows-build.sh
build=${TAMROW_WINDOWS_BUILD:-build-windows}
status=0

export WINEPREFIX=${TAMROW_WINE_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tamrow-windows/wine}
export WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  desktop_stop
}
trap cleanup EXIT
# Every Wine process of the prefix shares one desktop: it is made on the
# test display before any of them starts.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
desktop_start ${1:-}

echo "Windows unit tests under Wine"
ctest --test-dir "$build" --output-on-failure -j"${TAMROW_JOBS:-$(nproc)}" --timeout 120 || status=1

echo "tamrow.exe under Wine"
scripts/wine-run.sh "$build/Tamrow/tamrow.exe" >"$build/tamrow-wine.log" 2>&1 &
app=$!
wid=
for _ in $(seq 150); do
  wid=$(xdotool search --onlyvisible --name '^Tamrow$' 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] && break
  sleep 0.2
done
if [ -z "$wid" ]; then
  echo "FAILED: the main window of tamrow.exe did not appear under Wine" >&2
  exit 1
fi
# The window is painted once its status line shows; a few tries for that.
shot="$build/windows-main-window.png"
for _ in $(seq 25); do
  import -window "$wid" "$shot"
  colours=$(convert "$shot" -format '%k' info:)
  [ "$colours" -gt 8 ] && break
  sleep 0.2
done
if [ "$colours" -le 8 ]; then
  echo "FAILED: the main window under Wine stayed blank ($shot)" >&2
  exit 1
fi
echo "Main window under Wine: $shot"
[ "$status" -eq 0 ] || echo "FAILED: Windows unit tests" >&2
exit "$status"
