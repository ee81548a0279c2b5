#!/usr/bin/env bash
# Runs a Windows program under Wine, in Tamrow's own Wine prefix, with the
# Windows Qt's DLLs on its path. CTest uses it as the emulator of the
# Windows test programs.
#   TAMROW_WINE_PREFIX  the Wine prefix (build-wine/ in this checkout by
#                       default: each checkout has its own, so that runs in
#                       two checkouts never share a wineserver)
#   --libs DIR (or TAMROW_WINDOWS_LIBS) the toolchain's folder: its qt/bin
#   holds the DLLs
set -euo pipefail
if [ "${1:-}" = "--libs" ]; then
  TAMROW_WINDOWS_LIBS=$2
  shift 2
fi
checkout=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${TAMROW_WINE_PREFIX:-$checkout/build-wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d}
# Wine's drive Z: is the Linux root.
windows_path() { local p=$1; echo "Z:${p//\//\\}"; }
if [ -n "${TAMROW_WINDOWS_LIBS:-}" ]; then
  runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
  export WINEPATH="$(windows_path "$TAMROW_WINDOWS_LIBS/qt/bin");$(windows_path "$runtime");$(windows_path /usr/x86_64-w64-mingw32/lib)"
fi
# Wine takes the ANSI code page from the locale: a Chinese one gives GBK
# (936), as on a Chinese Windows. TAMROW_WINE_LOCALE (a UTF-8 locale such as
# zh_CN.UTF-8) names it; it is set as LC_ALL, so no LC_* variable of the
# caller's outweighs it. The locale is made in the cache folder when the
# system has none (LOCPATH points glibc there). Tests run in parallel: the
# locale is made in a folder of this process's own and moved into place
# whole, so no one reads a half-made one.
if [ -n "${TAMROW_WINE_LOCALE:-}" ]; then
  export LANG=$TAMROW_WINE_LOCALE LC_ALL=$TAMROW_WINE_LOCALE
  locales=${TAMROW_WINE_LOCALES:-${XDG_CACHE_HOME:-$HOME/.cache}/tamrow-windows/locale}
  language=${TAMROW_WINE_LOCALE%%.*}
  if ! locale -a 2>/dev/null | grep -qi "^$language\.utf-\?8\$"; then
    if [ ! -d "$locales/$TAMROW_WINE_LOCALE" ]; then
      mkdir -p "$locales"
      made=$locales/.$TAMROW_WINE_LOCALE.$$
      localedef -i "$language" -f UTF-8 "$made" || true
      mv -T "$made" "$locales/$TAMROW_WINE_LOCALE" 2>/dev/null || rm -rf "$made"
    fi
    export LOCPATH=$locales
  fi
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wine wineboot -i >/dev/null 2>&1
fi
exec wine "$@"
