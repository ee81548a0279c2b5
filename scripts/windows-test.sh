#!/usr/bin/env bash
# Builds the Windows program and its unit tests (scripts/windows-build.sh),
# runs the tests through Wine with CTest, then drives the real tamrow.exe
# under Wine on a private test desktop (tests/windows/wine_e2e.py): its main
# window (screenshot in build-windows/windows-main-window.png, copied to
# $TAMROW_WINDOWS_SCREENSHOT when set), the tray icon, a recording started
# with F1 and stopped with F2, F4 saving it through the dialog, and the
# config.ini of the settings window read by the Win32 profile API and equal
# to the Linux program's.
#   scripts/windows-test.sh [DISPLAY_NUMBER]
#   TAMROW_WINDOWS_UNIT=OFF  leaves out the unit tests (while working on the
#                            end-to-end part)
#   TAMROW_LINUX_PROGRAM     the Linux tamrow whose config.ini the Windows one
#                            must match (build-test/, build/ or build-release/
#                            by default)
#   TAMROW_WINE_PREFIX       the Wine prefix (build-wine/ in this checkout by
#                            default)
# The first run on a machine builds the Windows Qt into the cache (about ten
# minutes on 15 cores) and the first in a checkout makes its Wine prefix
# (about half a minute); later runs reuse both. Each checkout has a Wine
# prefix of its own, and so a wineserver of its own: runs in two checkouts
# at the same time leave each other alone.
# Fails when any part cannot run: no part is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/desktop.sh
ensure_utf8_locale
# The driver (python3 with PIL and Xlib), the shipped font, and the Chinese
# locale Wine takes the GBK code page from (locales: made with localedef).
ensure_packages $TAMROW_DESKTOP_PACKAGES xdotool imagemagick python3-pil python3-xlib fonts-wqy-microhei locales

export TAMROW_WINDOWS_TESTS=ON
scripts/windows-build.sh
build=${TAMROW_WINDOWS_BUILD:-build-windows}
status=0

export TAMROW_WINE_PREFIX=${TAMROW_WINE_PREFIX:-$PWD/build-wine}
export WINEPREFIX=$TAMROW_WINE_PREFIX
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
# The prefix is made once, before the tests start in parallel: each would
# otherwise begin making it at the same time.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making the Wine prefix $WINEPREFIX (once per checkout, about half a minute)"
  mkdir -p "$WINEPREFIX"
  wine wineboot -i >/dev/null 2>&1
  wineserver -w
fi

if [ "${TAMROW_WINDOWS_UNIT:-ON}" = ON ]; then
  echo "Windows unit tests under Wine"
  # Under a locale other than Chinese, whatever the caller's: a test that
  # needs the GBK code page must set it itself (TAMROW_WINE_LOCALE). As long
  # a limit as ./test gives: under Wine on a loaded machine a test program's
  # start alone can take a minute.
  LC_ALL=C.UTF-8 LANG=C.UTF-8 \
    ctest --test-dir "$build" --output-on-failure -j"${TAMROW_JOBS:-$(nproc)}" --timeout 300 || status=1
else
  echo "Windows unit tests left out (TAMROW_WINDOWS_UNIT=$TAMROW_WINDOWS_UNIT)"
fi

echo "tamrow.exe under Wine"
# The program runs from a copy of the Windows folder: it keeps config.ini
# and its temporary folder beside itself.
work=$(mktemp -d)
cp -r "$build/Tamrow" "$work/Tamrow"
mkdir -p "$work/out"
export TAMROW_WINE_RUN="$PWD/scripts/wine-run.sh" TAMROW_PROFILE_DUMP="$PWD/$build/tests/windows_profile_dump.exe"
export TAMROW_GIF_PIXELS="$PWD/$build/tests/windows_gif_pixels.exe" TAMROW_WINDOWS_LIBS_DIR=$(scripts/windows-toolchain.sh)
# The Linux program whose config.ini the Windows one must match byte for byte.
linux_program=${TAMROW_LINUX_PROGRAM:-}
if [ -z "$linux_program" ]; then
  for candidate in build-test/tamrow build/tamrow build-release/tamrow; do
    [ -x "$candidate" ] && { linux_program=$PWD/$candidate; break; }
  done
fi
if [ -z "$linux_program" ] || [ ! -x "$linux_program" ]; then
  echo "FAILED: no Linux build of tamrow to compare config.ini with (set TAMROW_LINUX_PROGRAM, or build build/)" >&2
  exit 1
fi
export TAMROW_LINUX_PROGRAM=$linux_program
scripts/wine-run.sh "$work/Tamrow/tamrow.exe" >"$build/tamrow-wine.log" 2>&1 &
app=$!
shot="$build/windows-main-window.png"
e2e=0
/usr/bin/python3 tests/windows/wine_e2e.py "$work" "$shot" || e2e=$?
if [ "$e2e" -eq 0 ]; then
  # Closed by the driver: the program ends by itself (within 30 s, as the
  # tests' waits allow).
  for _ in $(seq 150); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$app" 2>/dev/null; then
    echo "FAILED: tamrow.exe did not end after its window was closed" >&2
    e2e=1
  fi
fi
if [ "$e2e" -ne 0 ]; then
  echo "FAILED: tamrow.exe under Wine (log: $build/tamrow-wine.log)" >&2
  status=1
else
  echo "tamrow.exe under Wine: passed; main window: $shot"
  [ -z "${TAMROW_WINDOWS_SCREENSHOT:-}" ] || cp "$shot" "$TAMROW_WINDOWS_SCREENSHOT"
fi
rm -rf "$work"
[ "$status" -eq 0 ] || echo "FAILED: the Windows tests" >&2
exit "$status"
