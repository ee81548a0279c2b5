#!/usr/bin/env bash
# Dependencies run one way: app/ wires everything; the subsystems use core/,
# ui/ and platform/ but never app/; core/, ui/ and platform/ use no
# subsystem; of the subsystems only output/ looks into recording/ (for the
# frame still on the screen). Nothing outside platform/ includes an OS header.
# $1 is the source folder.
set -euo pipefail
cd "${1:?usage: $0 SOURCE_DIR}"
fail=0
offend() { echo "FAIL: $1"; fail=1; }

includes() {  # folder -> "file: included-folder" lines
  grep -H -o -E '^#include "[a-z_]+/' "$1"/*.h "$1"/*.cpp 2>/dev/null | sed -E 's|#include "||; s|/$||' || true
}

for dir in core ui platform selection recording output settings; do
  while IFS=: read -r file used; do
    [ -z "$file" ] && continue
    case "$dir:$used" in
      *:"$dir") ;;
      *:app) offend "$file includes app/" ;;
      core:ui|core:platform|ui:platform|platform:platform) ;;
      core:*|ui:*|platform:*) offend "$file includes $used/" ;;
      output:recording) ;;
      selection:*|recording:*|output:*|settings:*)
        case "$used" in core|ui|platform) ;; *) offend "$file includes $used/" ;; esac ;;
    esac
  done < <(includes "$dir")
done

os=$(grep -l -E '#include <(xcb/|X11/|windows\.h|winuser\.h)' -r --include='*.h' --include='*.cpp' \
  app core ui selection recording output settings 2>/dev/null || true)
[ -z "$os" ] || offend "OS headers outside platform/: $os"
[ $fail = 0 ] && echo PASS
exit $fail
