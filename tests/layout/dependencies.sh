#!/usr/bin/env bash
# Dependencies run one way: app/ wires everything; the subsystems use core/,
# ui/ and platform/ but never app/; core/, ui/ and platform/ use no
# subsystem; of the subsystems only output/ looks into recording/ (for the
# frame still on the screen). The encoder library gif/ uses nothing of the
# program; only platform/ uses it. Nothing outside platform/ includes an OS
# header. The fake platform is linked only into tests.
# $1 is the source folder.
set -euo pipefail
cd "${1:?usage: $0 SOURCE_DIR}"
fail=0
offend() { echo "FAIL: $1"; fail=1; }

includes() {  # folder -> "file: included-folder" lines
  grep -H -o -E '^#include "[a-z_]+/' "$1"/*.h "$1"/*.cpp 2>/dev/null | sed -E 's|#include "||; s|/$||' || true
}

for dir in gif core ui platform selection recording output settings; do
  while IFS=: read -r file used; do
    [ -z "$file" ] && continue
    case "$dir:$used" in
      *:"$dir") ;;
      *:app) offend "$file includes app/" ;;
      core:ui|core:platform|ui:platform|platform:platform|platform:gif) ;;
      gif:*|core:*|ui:*|platform:*) offend "$file includes $used/" ;;
      output:recording) ;;
      selection:*|recording:*|output:*|settings:*)
        case "$used" in core|ui|platform) ;; *) offend "$file includes $used/" ;; esac ;;
    esac
  done < <(includes "$dir")
done

os=$(grep -l -E '#include <(xcb/|X11/|windows\.h|winuser\.h)' -r --include='*.h' --include='*.cpp' \
  app core ui selection recording output settings gif 2>/dev/null || true)
[ -z "$os" ] || offend "OS headers outside platform/: $os"

# The fake platform is linked only into tests (tests/ and the fuzz targets):
# no source of the program includes it, only the tests' CMake files link it,
# and the top CMake file builds it as a library of its own.
fake=$(grep -l -r -E '#include "platform/fake/' --include='*.h' --include='*.cpp' \
  app core ui selection recording output settings platform gif bench 2>/dev/null | grep -v '^platform/fake/' || true)
[ -z "$fake" ] || offend "the fake platform included outside the tests: $fake"
fake=$(find . -path './build*' -prune -o \( -name CMakeLists.txt -o -name '*.cmake' \) -print |
  grep -v -E '^\./(tests|fuzz)/|^\./CMakeLists\.txt$' | xargs -r grep -l -E 'tamrow_fake|PLATFORM_FAKE_SOURCES' || true)
[ -z "$fake" ] || offend "the fake platform linked outside the tests: $fake"
fake=$(grep -n -E 'tamrow_fake|PLATFORM_FAKE_SOURCES' CMakeLists.txt |
  grep -v -E 'tamrow_sources\(PLATFORM_FAKE_SOURCES |add_library\(tamrow_fake STATIC \$\{PLATFORM_FAKE_SOURCES\}\)$|target_link_libraries\(tamrow_fake ' || true)
[ -z "$fake" ] || offend "the fake platform in a program target: $fake"
[ $fail = 0 ] && echo PASS
exit $fail
