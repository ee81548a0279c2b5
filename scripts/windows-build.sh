#!/usr/bin/env bash
# Cross-builds Tamrow for Windows x86-64 with mingw-w64 and makes the folder
# that runs on a Windows machine without installing anything, and its zip:
#   build-windows/Tamrow/      tamrow.exe, the Qt and runtime DLLs, plugins,
#                              Qt's Chinese translation, a Chinese font
#   build-windows/Tamrow-<version>-windows-x86_64.zip
# The Qt for Windows it links against comes from scripts/windows-toolchain.sh
# (built once per machine into a cache folder).
#   TAMROW_WINDOWS_BUILD  the build folder (build-windows by default)
#   TAMROW_WINDOWS_TESTS  ON to build the unit tests too (run by CTest through
#                         Wine: ctest --test-dir <build folder> -L unit)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
prefix=$(scripts/windows-toolchain.sh)
build=${TAMROW_WINDOWS_BUILD:-build-windows}
jobs=${TAMROW_JOBS:-$(nproc)}

export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
  -DCMAKE_PREFIX_PATH="$prefix/qt;$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix/qt;$prefix" \
  -DTAMROW_BENCH=OFF -DTAMROW_WERROR=ON -DTAMROW_TESTS="${TAMROW_WINDOWS_TESTS:-OFF}" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$here/scripts/wine-gtest.sh;--libs;$prefix" >/dev/null
cmake --build "$build" -j"$jobs"

# The deploy folder.
out="$build/Tamrow"
rm -rf "$out"
mkdir -p "$out/plugins/platforms" "$out/plugins/imageformats" "$out/plugins/styles" "$out/translations" "$out/fonts"
cp "$build/tamrow.exe" "$out/"
x86_64-w64-mingw32-strip --strip-unneeded "$out/tamrow.exe"
for lib in Qt6Core Qt6Gui Qt6Widgets Qt6Network; do
  cp "$prefix/qt/bin/$lib.dll" "$out/"
done
cp "$prefix/qt/plugins/platforms/qwindows.dll" "$out/plugins/platforms/"
for plugin in qgif qico qjpeg; do
  cp "$prefix/qt/plugins/imageformats/$plugin.dll" "$out/plugins/imageformats/"
done
cp "$prefix"/qt/plugins/styles/*.dll "$out/plugins/styles/" 2>/dev/null || true
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  cp "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)" "$out/"
done
# Qt's translation files are the same on every OS: the machine's own.
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$out/translations/"
cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$out/fonts/"
cp LICENSE "$out/LICENSE.txt"
printf '[Paths]\nPlugins = plugins\nTranslations = translations\n' > "$out/qt.conf"

version=$(sed -n 's/^project(tamrow VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip="$build/Tamrow-$version-windows-x86_64.zip"
rm -f "$zip"
(cd "$build" && cmake -E tar cf "$(basename "$zip")" --format=zip Tamrow)
echo "Windows build: $out ($(du -sh "$out" | cut -f1)), $zip ($(du -h "$zip" | cut -f1))"
