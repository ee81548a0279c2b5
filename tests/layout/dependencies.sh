#!/usr/bin/env bash
# Dependencies run one way: app/ wires everything; the subsystems use core/,
# ui/ and platform/ but never app/; core/, ui/ and platform/ use no
# subsystem; of the subsystems only output/ looks into recording/ (for the
# frame still on the screen). Handlers reach the main window through its
# intents. The encoder library gif/ uses nothing of the
# program; only platform/ uses it. The top of platform/ holds the interfaces
# alone (headers that include only one another and gif/), platform/qt/ the
# Qt code every backend shares (no OS folder of platform/); nothing outside
# the OS folders of platform/ includes an OS header. The fake platform
# (tests/fake/) is linked only into tests.
# $1 is the source folder.
set -euo pipefail
cd "${1:?usage: $0 SOURCE_DIR}"
fail=0
offend() { echo "FAIL: $1"; fail=1; }

includes() {  # folder -> "file: included-folder" lines
  grep -H -o -E '^#include "[a-z_]+/' "$1"/*.h "$1"/*.cpp 2>/dev/null | sed -E 's|#include "||; s|/$||' || true
}

for dir in gif core ui platform platform/*/ selection recording output settings; do
  dir=${dir%/}
  layer=${dir%%/*}
  while IFS=: read -r file used; do
    [ -z "$file" ] && continue
    case "$layer:$used" in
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

# The interfaces: headers only, built on one another and the encoder's types.
impl=$(find platform -maxdepth 1 -type f ! -name '*.h' | sort)
[ -z "$impl" ] || offend "implementation at the top of platform/ (it belongs in platform/qt/ or an OS folder): $impl"
inner=$(grep -H -E '^#include "platform/[a-z_0-9]+/' platform/*.h || true)
[ -z "$inner" ] || offend "an interface of platform/ includes an implementation: $inner"
# The shared Qt code uses no backend.
backend=$(grep -H -E '^#include "platform/(x11|wayland|win32|posix|portable)/' platform/qt/* || true)
[ -z "$backend" ] || offend "platform/qt/ includes an OS folder: $backend"

os_header='#include <(xcb/|X11/|windows\.h|winuser\.h|unistd\.h|sys/|pipewire/|spa/|wayland-)'
os=$({
  grep -l -r -E "$os_header" --include='*.h' --include='*.cpp' \
    app core ui selection recording output settings gif platform/qt tests/fake
  grep -l -E "$os_header" platform/*.h
} 2>/dev/null || true)
[ -z "$os" ] || offend "OS headers outside the OS folders of platform/: $os"

# The fake platform is linked only into tests (tests/ and the fuzz targets):
# no source of the program includes it, only the tests' CMake files link it,
# and the top CMake file builds it as a library of its own.
fake=$(grep -l -r -E '#include "(tests/)?fake/' --include='*.h' --include='*.cpp' \
  app core ui selection recording output settings platform gif bench 2>/dev/null || true)
[ -z "$fake" ] || offend "the fake platform included outside the tests: $fake"
fake=$(find . -path './build*' -prune -o \( -name CMakeLists.txt -o -name '*.cmake' \) -print |
  grep -v -E '^\./(tests|fuzz)/|^\./CMakeLists\.txt$' | xargs -r grep -l -E 'tamrow_fake|PLATFORM_FAKE_SOURCES' || true)
[ -z "$fake" ] || offend "the fake platform linked outside the tests: $fake"
fake=$(grep -n -E 'tamrow_fake|PLATFORM_FAKE_SOURCES' CMakeLists.txt |
  grep -v -E 'tamrow_sources\(PLATFORM_FAKE_SOURCES |add_library\(tamrow_fake STATIC \$\{PLATFORM_FAKE_SOURCES\}\)$|target_(include_directories|link_libraries)\(tamrow_fake ' || true)
[ -z "$fake" ] || offend "the fake platform in a program target: $fake"
# Handlers ask the main window for what they mean through its intents
# (ui/main_window_intents.h); outside ui/ and app/ only the files below
# include its layout (ui/main_window.h), each for a control the intents do
# not offer yet. A file not listed fails, and so does a listed file that no
# longer includes it: the list only shrinks.
layout_users=(
  core/app_context.cpp         # hands the window on as its intents
  selection/screen_limits.cpp  # the mode buttons and the region button, disabled with a tip
  selection/overlay_loading.cpp # the window as the overlay's parent
  selection/window_pick.cpp    # the picker's picture and pointer, the poll timer
  selection/selection_cancel.cpp # the picker, the poll timer, Esc in the window
  recording/recording_control.cpp # the recording timer, the board, the window hidden
  recording/frame_assembly.cpp # the frame's drawing board
  recording/recorded_area.cpp  # the window as the outline's parent
  output/preview_save.cpp      # the save dialog
  output/saved_file_actions.cpp # the status part the saved file's menu belongs to
)
users=$(grep -l -r -F '#include "ui/main_window.h"' --include='*.h' --include='*.cpp' \
  core selection recording output settings 2>/dev/null | sort || true)
for file in $users; do
  printf '%s\n' "${layout_users[@]}" | grep -q -x -F "$file" ||
    offend "$file includes ui/main_window.h: ask through ui/main_window_intents.h"
done
for file in "${layout_users[@]}"; do
  printf '%s\n' $users | grep -q -x -F "$file" ||
    offend "$file no longer includes ui/main_window.h: take it off the list"
done

[ $fail = 0 ] && echo PASS
exit $fail
