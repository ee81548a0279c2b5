#!/usr/bin/env bash
# Makes the libraries the Windows build of Tamrow links against: Qt (Core,
# Gui, Widgets, Network and the qwindows plugin), libimagequant, giflib and
# GoogleTest, all cross-built with mingw-w64 from Debian's own sources.
#
# The result goes to a cache folder, built once per machine and reused:
#   ${TAMROW_WINDOWS_CACHE:-~/.cache/tamrow-windows}/<key>
# where the key covers what the result is made of: the host Qt version (its
# tools run the Windows Qt's moc, rcc and uic, so both must be the same
# version), the mingw-w64 compiler's and GoogleTest's versions, the toolchain
# file, Qt's configure options and the recipe number below. Other edits of
# this script (messages, how the sources are found) keep the cache.
#
# Progress goes to stderr; the only line on stdout is the cache folder.
# TAMROW_JOBS sets the build's parallelism (all cores by default). Runs from
# several checkouts at once build the cache once: the others wait for it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/packages.sh"
source "$here/scripts/apt-sources.sh"
ensure_utf8_locale

TAMROW_WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix cmake ninja-build dpkg-dev qt6-base-dev
  qt6-base-dev-tools libgtest-dev wine wine64"
ensure_packages $TAMROW_WINDOWS_PACKAGES >&2

say() { echo "windows-toolchain: $*" >&2; }

# Bump when a step below changes what it makes (a library's files, its
# flags, a step added); Qt's configure options are in the key by themselves.
recipe=1

# Qt: only what a Widgets tray program needs (Network for the local socket
# that keeps one instance). Features of 6.4.2 that stay on by themselves and
# then fail the build are turned off too: the schannel TLS plugin (built
# even with ssl off), dynamic GL (qwindows then uses OpenGL classes that
# opengl off leaves out), tablet events (Debian's source lacks the wintab
# headers) and DirectWrite 3 with Direct2D (qwindows.dll would miss
# QWindowsDirectWriteFontDatabase at link time).
qt_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_pkg_config=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_network=ON
  -DFEATURE_png=ON -DFEATURE_jpeg=ON -DFEATURE_gif=ON -DFEATURE_ico=ON
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF
  -DFEATURE_testlib=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF -DFEATURE_freetype=OFF -DFEATURE_ssl=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_directwrite3=OFF -DFEATURE_direct2d=OFF)

toolchain="$here/cmake/mingw-w64.cmake"
host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev)
mingw=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
gtest=$(dpkg-query -W -f='${Version}' googletest)
made_of=$( (echo "recipe $recipe"; printf '%s\n' "${qt_options[@]}"; cat "$toolchain") | sha256sum | cut -c1-12)
key="qt${host_qt%%+*}-mingw${mingw%%+*}-gtest${gtest%%+*}-$made_of"
key=${key//[^A-Za-z0-9._-]/_}
cache_root=${TAMROW_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tamrow-windows}
prefix="$cache_root/$key"

# One build per key at a time: a second run waits and then reuses the result.
mkdir -p "$cache_root"
exec 8>"$cache_root/.lock-$key"
if ! flock -n 8; then
  say "another run builds $prefix; waiting for it"
  flock 8
fi

if [ -f "$prefix/.complete" ]; then
  say "reusing $prefix"
  echo "$prefix"
  exit 0
fi

jobs=${TAMROW_JOBS:-$(nproc)}
work="$cache_root/work-$key"
staging="$prefix.partial"
say "building into $prefix (the first time on this machine: about 10 minutes on 15 cores, 35 on 2)"
# A work folder left by an interrupted run is built on, not begun again.
rm -rf "$staging"
mkdir -p "$work" "$staging"
start=$(date +%s)

# Debian's source packages through an apt state of our own: the machine's
# apt configuration and lists stay untouched.
apt_dir="$work/apt"
rm -rf "$apt_dir/sources.list.d"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
apt_source_entries /etc/apt "$apt_dir/sources.list.d"
apt_private=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache")
if [ ! -f "$work/src/.fetched" ]; then
  rm -rf "$work/src"
  mkdir -p "$work/src"
  apt-get -qq "${apt_private[@]}" update >&2
  (cd "$work/src" && apt-get -qq "${apt_private[@]}" source "qt6-base=$host_qt" libimagequant giflib) >&2
  touch "$work/src/.fetched"
fi

src_of() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n1; }
cc=x86_64-w64-mingw32-gcc-posix
ar=x86_64-w64-mingw32-ar

say "configuring Qt"
cmake -S "$(src_of qt6-base)" -B "$work/qt-build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$staging/qt" "${qt_options[@]}" >&2
say "building Qt with $jobs jobs"
cmake --build "$work/qt-build" -j"$jobs" >&2
cmake --install "$work/qt-build" >&2

# libimagequant and giflib: small C libraries, compiled straight into static
# archives with a pkg-config file each.
static_c_library() { # name srcdir pcname version files...
  local name=$1 dir=$2 pc=$3 version=$4 obj="$work/$1-obj"
  shift 4
  mkdir -p "$obj" "$staging/lib/pkgconfig" "$staging/include"
  local f
  for f in "$@"; do
    $cc -O2 -std=c99 -DNDEBUG -I"$dir" -c "$dir/$f" -o "$obj/${f//\//_}.o"
  done
  $ar rcs "$staging/lib/lib$name.a" "$obj"/*.o
  cat > "$staging/lib/pkgconfig/$pc.pc" <<EOF
prefix=\${pcfiledir}/../..
Name: $pc
Description: $pc cross-built for Windows
Version: $version
Libs: -L\${prefix}/lib -l$name
Cflags: -I\${prefix}/include
EOF
}
say "building libimagequant"
liq=$(src_of libimagequant)
[ -d "$liq/lib" ] && liq_c="$liq/lib" || liq_c="$liq"
static_c_library imagequant "$liq_c" imagequant "$(basename "$liq" | sed 's/^libimagequant-//')" \
  $(cd "$liq_c" && ls *.c | grep -v -e '^example' -e '^test')
cp "$liq_c/libimagequant.h" "$staging/include/"
sed -i 's|^prefix=.*|prefix=${pcfiledir}/../..|' "$staging/lib/pkgconfig/imagequant.pc"

say "building giflib"
gif=$(src_of giflib)
static_c_library gif "$gif" libgif "$(basename "$gif" | sed 's/^giflib-//')" \
  dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c openbsd-reallocarray.c quantize.c
cp "$gif/gif_lib.h" "$staging/include/"

say "building GoogleTest"
cmake -S /usr/src/googletest -B "$work/gtest-build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$staging" -Dgtest_disable_pthreads=OFF >&2
cmake --build "$work/gtest-build" -j"$jobs" >&2
cmake --install "$work/gtest-build" >&2

find "$staging" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
touch "$staging/.complete"
rm -rf "$prefix"
mv "$staging" "$prefix"
rm -rf "$work"
say "done in $(( $(date +%s) - start )) s: $prefix ($(du -sh "$prefix" | cut -f1))"
echo "$prefix"
