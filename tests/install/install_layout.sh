#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it file by file, the
# menu entry and the AppStream metadata with their validators, and the Debian
# package that CPack makes from the same rules.  $1 is the build folder.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
id=org.tamrow.Tamrow
expected="bin/tamrow
share/applications/$id.desktop
share/doc/tamrow/copyright
share/icons/hicolor/128x128/apps/$id.png
share/icons/hicolor/16x16/apps/$id.png
share/icons/hicolor/256x256/apps/$id.png
share/icons/hicolor/32x32/apps/$id.png
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/64x64/apps/$id.png
share/metainfo/$id.metainfo.xml"
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$(LC_ALL=C sort <<<"$expected")" ] || fail "installed files differ:
$(diff <(LC_ALL=C sort <<<"$expected") <(echo "$actual"))"
[ -x "$prefix/bin/tamrow" ] || fail "bin/tamrow is not executable"

# Each PNG has the size its folder names.
for png in "$prefix"/share/icons/hicolor/*/apps/$id.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  [ "$(identify -format '%wx%h' "$png")" = "$size" ] || fail "$png is not $size"
done

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry"
grep -qx 'Exec=tamrow' "$prefix/share/applications/$id.desktop" || fail "Exec line"
grep -q '^Name\[zh_CN\]=' "$prefix/share/applications/$id.desktop" || fail "Chinese name"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null || fail "metainfo"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$prefix/share/metainfo/$id.metainfo.xml" \
  || fail "licence"
grep -q '<screenshot' "$prefix/share/metainfo/$id.metainfo.xml" || fail "screenshot reference"

# The Debian package: named after the version and the architecture, its
# dependencies found from the shared libraries, the same files inside.
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null) || fail "cpack"
deb=$(ls "$work"/deb/tamrow_*_"$(dpkg --print-architecture)".deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no tamrow_<version>_<arch>.deb in $(ls "$work/deb")"
info=$(dpkg-deb --info "$deb")
grep -q '^ Package: tamrow$' <<<"$info" || fail "package name"
grep -q '^ Depends:.*libqt6widgets6' <<<"$info" || fail "dependencies not found from the libraries: $info"
grep -q '^ Depends:.*qt6-qpa-plugins' <<<"$info" || fail "the X11 platform plugin is not a dependency"
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./usr/||' | LC_ALL=C sort)
[ "$contents" = "$(LC_ALL=C sort <<<"$expected")" ] || fail "package files differ:
$(diff <(LC_ALL=C sort <<<"$expected") <(echo "$contents"))"
echo PASS
